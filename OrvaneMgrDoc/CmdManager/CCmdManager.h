#pragma once

#include <functional>
#include <string>

#include "PlugInContract/DownloadRecords.h"
#include "plat/WinTypes.h"

class IApplication;
class IConfigT;
class ITransferEngine;
class ITransferStateStore;
class CUpDownloadSetter;

// The transfer commands that reach the module: a download or upload request becomes one
// task event for the transfer engine, a shared item's transfer is cancelled, and the
// account's download folder is read and stored in T_CONFIG. Keeps no state beyond its
// seams. User-interface thread only.
class CCmdManager {
 public:
  // What the commands reach; each may be empty or null (the commands then do what they do
  // without it). Set by the module before the host's codes arrive.
  struct Seams {
    IApplication* host = nullptr;
    ITransferEngine* engine = nullptr;
    ITransferStateStore* ownStore = nullptr;            // this module's state store
    std::function<IConfigT*()> config;                  // the signed-in user's T_CONFIG
    std::function<std::wstring()> defaultFolder;        // the default download folder
    // Tells the user (a message box); the stored folder was replaced and by what.
    std::function<void(const std::wstring& text)> notice;
  };

  explicit CCmdManager(Seams seams) : seams_(std::move(seams)) {}
  Seams& Parts() { return seams_; }

  // Notification 4960. A download without a destination asks the host (code 4981); a
  // cancelled choice sets nResult to 0 and queues nothing. view: the file-manager window's
  // handle, told of a single downloaded item when the request asks for it.
  void DownLoadFire(tagDownLoadFireParam& request, const DownLoadFireItems& items, plat::HWND view);
  // Notification 4911.
  void ShareDelTask(const tagShareDelItem& item, const std::wstring& localPath);
  // Notification 4907: flag 1 and the stored folder when the account always uses it (or
  // flag came in non-zero); else flag 0 and an empty folder. A stored folder whose place
  // is gone (plat::FolderPlace::kGone: a parent or mount missing) becomes the default
  // folder, stored again, and the user is told through the notice seam; a folder that is
  // there but may not be written stays (its downloads fail saying so). Without a user
  // store both stay untouched.
  void ReadDownloadFolder(std::wstring& folder, int& flag);
  // Notification 4908: stores the folder, and "always use it" when always is not 0.
  // Nothing for an empty folder or without a user store.
  void SaveDownloadFolder(int always, const std::wstring& folder);

  // 0 for an empty path, else 1 + the separators ('/' or '\') not first and not last.
  static int PathDepth(const std::wstring& path);

 private:
  // The state store of the share (1) or subscription (2) module: the host's answer to 4984
  // or 4985, a CUpDownloadSetter*; null for another source or without an answer.
  CUpDownloadSetter* ModuleStore(int source) const;
  void Notice(const tagDownLoadFireParam& request, const tagDownLoadFireItem& item, plat::HWND view);

  Seams seams_;
};
