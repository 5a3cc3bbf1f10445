#pragma once

#include <string>

#include "FileManager/DocItemRequests.h"
#include "plat/WinTypes.h"

class CDocSession;
class IApplication;
struct CacheLinkItem;

namespace plat::skin {
class Skin;
}

// The module's sharing dialogs for the file-manager page: the folder-sharing dialog and
// the share-link dialog, made over the module's skin, host, session and catalogue cache.
// GUI thread; each dialog runs modally; the session outlives this object.
class CDocShareDialogs {
 public:
  explicit CDocShareDialogs(CDocSession& session) : session_(session) {}
  CDocShareDialogs(const CDocShareDialogs&) = delete;
  CDocShareDialogs& operator=(const CDocShareDialogs&) = delete;

  // The skin the dialogs wear and the host they tell; null: no dialog opens.
  void Attach(plat::skin::Skin* skin, IApplication* host) {
    skin_ = skin;
    host_ = host;
  }

  // The folder-sharing dialog on the skin form over owner.
  void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form);
  // The share-link dialog making a new link for the item.
  void ShareLink(plat::HWND owner, const ShareRequest& item);
  // The share-link dialog over an existing link.
  void ShowShareLink(plat::HWND owner, const CacheLinkItem& link);

 private:
  CDocSession& session_;
  plat::skin::Skin* skin_ = nullptr;
  IApplication* host_ = nullptr;
};
