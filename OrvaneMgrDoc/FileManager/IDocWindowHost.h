#pragma once

#include <string>
#include <vector>

#include "CmdManager/TaskEvent.h"
#include "plat/WinTypes.h"

struct ReturnFileInfo;

// What the file-manager window asks of the module around it. GUI thread only.
class IDocWindowHost {
 public:
  // Reports of network-state changes go to window as message from now on.
  virtual void WatchNetwork(plat::HWND window, plat::UINT message) = 0;
  // Starts the catalogue cache of the signed-in account; its results go to view.
  virtual void StartCache(plat::HWND view) = 0;
  // A code of the host (its CustomMessage); the host's answer.
  virtual int HostCode(int code, plat::WPARAM w, plat::LPARAM l) = 0;
  // Asks the service for the contact list again.
  virtual void RefreshContacts() = 0;
  // Hands the downloads a web page handed over to the transfer engine.
  virtual void QueueWebTasks() = 0;
  // A usage data point (id, value).
  virtual void SetDataPoint(const std::wstring& id, const std::wstring& value) = 0;

  // Tool bar, menus and view commands.

  // Item operations.
  // The transfer manager cancels the tasks, then its event thread is told; false when
  // it does not run.
  virtual bool CancelTransfers(const std::vector<ShareDelRequest>& tasks) = 0;
  // The upload picker (OpenFilePicker) over owner; true with the chosen paths when the user
  // confirmed or picked a folder.
  virtual bool PickUploadPaths(plat::HWND owner, std::vector<std::wstring>& paths) = 0;

  // Navigation.
  // Opens a web address in the user's browser (the window passes only http and https).
  virtual void OpenWebAddress(const std::wstring& url) = 0;

  // Events of the cache, the transfers and the host.
  // Asks the service for the cloud space figures again.
  virtual void RefreshSpaceStatus() = 0;
  // Whether a web page's task text asks for a download (a log-in's text does not).
  virtual bool IsWebDownload(const std::wstring& text) = 0;
  // A web page's task text with the download folder to the web-task receiver, which then
  // asks the host to show the file manager (code 1233).
  virtual void HandleWebTask(const std::wstring& folder, const std::wstring& text) = 0;
  // The stored download folder when the account always uses it (a stored folder on a drive
  // that cannot be written becomes the default one first); false otherwise.
  virtual bool StoredDownloadFolder(std::wstring& folder) = 0;
  // The download folder dialog over parent; false when the user cancelled.
  virtual bool PickDownloadFolder(plat::HWND parent, std::wstring& folder) = 0;
  // Starts the local file with its default application.
  virtual void RunFile(const std::wstring& path) = 0;
  // A downloaded file whose later edits go back into its cloud folder.
  virtual void AddReturnFile(const ReturnFileInfo& info) = 0;

 protected:
  ~IDocWindowHost() = default;
};
