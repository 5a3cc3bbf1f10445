#pragma once

#include <deque>
#include <functional>
#include <string>

#include "Account/BrowserPageOpener.h"
#include "FileManager/IDocWindowHost.h"
#include "PlugInContract/LoginRecords.h"

class CCacheManager;
class ITransferEngine;
class CDocSession;
class CTransportManager;
class IApplication;

// The file-manager page's host over the module's units: the log-in manager's network
// reports, the catalogue cache, the host application, the web hand-over's receiver and the
// usage data points. GUI thread; the session and the cache outlive it.
class CDocWindowHost final : public IDocWindowHost {
 public:
  CDocWindowHost(CDocSession& session, CCacheManager& cache) : session_(session), cache_(cache) {}
  // Takes the network reports' records away from the log-in manager.
  ~CDocWindowHost();
  CDocWindowHost(const CDocWindowHost&) = delete;
  CDocWindowHost& operator=(const CDocWindowHost&) = delete;

  // Null: host codes answer 0.
  void SetHost(IApplication* host) { host_ = host; }

  // The log-in manager posts message with w the address of a record whose first field, an
  // int, is non-zero while the network is broken (its codes -10003, ...) and 0 when the
  // sign-in is back. The records stay as long as this object.
  void WatchNetwork(plat::HWND window, plat::UINT message) override;
  // Binds the cache to view with the last sign-in's user id and the current account;
  // nothing before a sign-in (logged).
  void StartCache(plat::HWND view) override;
  int HostCode(int code, plat::WPARAM w, plat::LPARAM l) override;
  void RefreshContacts() override;
  void QueueWebTasks() override;
  void SetDataPoint(const std::wstring& id, const std::wstring& value) override;

  // Tool bar, menus and view commands.

  // Item operations.
  // The transfer manager whose tasks the page cancels; null: none.
  void SetTransfers(ITransferEngine* transfers) { transfers_ = transfers; }
  bool CancelTransfers(const std::vector<ShareDelRequest>& tasks) override;
  bool PickUploadPaths(plat::HWND owner, std::vector<std::wstring>& paths) override;

  // Navigation.
  // Only http and https addresses, through the private hand-over page (BrowserPageOpener).
  void OpenWebAddress(const std::wstring& url) override;

  // Events of the cache, the transfers and the host.
  // The account's stored download folder (when it is always used) and the download folder
  // dialog; unset: none. The returned-file watch of the transfer manager; null: none.
  using StoredFolderFn = std::function<bool(std::wstring& folder)>;
  using PickFolderFn = std::function<bool(plat::HWND parent, std::wstring& folder)>;
  void SetDownloadFolders(StoredFolderFn stored, PickFolderFn pick);
  void SetReturnFiles(CTransportManager* manager) { returnFiles_ = manager; }
  void RefreshSpaceStatus() override;
  bool IsWebDownload(const std::wstring& text) override;
  void HandleWebTask(const std::wstring& folder, const std::wstring& text) override;
  bool StoredDownloadFolder(std::wstring& folder) override;
  bool PickDownloadFolder(plat::HWND parent, std::wstring& folder) override;
  void RunFile(const std::wstring& path) override;
  void AddReturnFile(const ReturnFileInfo& info) override;

 private:
  CDocSession& session_;
  CCacheManager& cache_;
  IApplication* host_ = nullptr;
  std::deque<LoginReply> watches_;  // stable addresses for the log-in manager
  BrowserPageOpener browser_;
  StoredFolderFn storedFolder_;
  PickFolderFn pickFolder_;
  CTransportManager* returnFiles_ = nullptr;
  ITransferEngine* transfers_ = nullptr;
};
