#pragma once

#include "PlugInContract/IModule.h"

class CUpDownloadSetter;
class IApplication;
class IRssPage;
class IRssPageCache;
namespace plat::skin {
class Skin;
}

// The subscription module the host drives: one object per library, made by CreateObject(1)
// and never freed. Every slot runs on the host's user-interface thread.
//
// Notify: 2825 (l: the host's floating window) and 4959 (show the page) reach the page
// while its window lives; 4985 writes the transfer-state store's address, a
// CUpDownloadSetter*, where l points; 4993 is sent on to the page window with w and l.
// Other codes are ignored; Notify always answers 1, and so does Sync.
class CRss final : public IModule {
 public:
  struct Parts {
    IRssPage* page = nullptr;
    IRssPageCache* cache = nullptr;  // null: the page shows no accounts
    CUpDownloadSetter* (*store)() = nullptr;  // the store, made on first use
  };
  explicit CRss(Parts parts) : parts_(parts) {}
  CRss(const CRss&) = delete;
  CRss& operator=(const CRss&) = delete;

  IApplication* Host() const { return host_; }
  // The open skin the page's form "RssDUI" comes from; null before Init.
  plat::skin::Skin* Skin() const { return skin_; }

  // Opens the skin "RssSkin\OrvaneMgr.dui" of the program folder (without it: the box
  // "Initialize Skin failed!" and false, keeping nothing), keeps the host for the page and
  // the session, and starts the log "MgrRss.log".
  bool Init(IApplication* host) override;
  // Makes the page under parent: name "RssDlg", title "订阅".
  int GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) override;
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override;
  int Sync(int, plat::WPARAM, plat::LPARAM) override { return 1; }
  // Never refuses.
  bool CanQuit() override { return true; }
  // The cache's threads end; then the page's windows go while the windowing still runs.
  void Stop() override;

 private:
  plat::HWND LivePage() const;

  Parts parts_;
  IApplication* host_ = nullptr;
  plat::skin::Skin* skin_ = nullptr;
};
