#pragma once

#include <string>

#include "SharePage/ISharePage.h"
#include "PlugInContract/IModule.h"

class CShareCacheManager;
class CUpDownloadSetter;
class IApplication;
namespace plat::skin {
class Skin;
}

// The share module the host drives: one object per library, made by CreateObject(1) and
// never freed. Every slot runs on the host's user-interface thread. It sends the host
// nothing itself: the page and its views do.
//
// Notify: 1329 (w: const std::vector<tagShareRscID>*) takes the shares out of the sent
// cache without a service call; 1330 refreshes the shown folder and the sent list; 2825, 4867, 4945 and
// 4993 reach the page while its window lives; 4930 refreshes the sent cache; 4936 makes
// the module's transfer-state store; 4946 (l: const std::vector<std::wstring>*) marks
// received files read; 4984 writes the store's address, a CUpDownloadSetter*, where l
// points. Other codes are ignored; Notify always answers 1, and so does Sync.
class CShare final : public IModule {
 public:
  struct Parts {
    CShareCacheManager* received = nullptr;
    CShareCacheManager* sent = nullptr;
    CUpDownloadSetter* store = nullptr;
    ISharePage* page = nullptr;  // null until the page exists: GetModule makes no view
  };
  explicit CShare(Parts parts) : parts_(parts) {}
  CShare(const CShare&) = delete;
  CShare& operator=(const CShare&) = delete;

  // The account and the catalogue-ID prefix of the signed-in user.
  void SetSession(const std::wstring& account, const std::wstring& prefix);
  const std::wstring& Account() const { return account_; }
  const std::wstring& Prefix() const { return prefix_; }
  IApplication* Host() const { return host_; }
  // The open skin the page's form "ShareDUI" is loaded from; null before Init.
  plat::skin::Skin* Skin() const { return skin_; }

  // Opens the skin "ShareSkin\OrvaneMgr.dui" of the program folder (without it: the box
  // "Initialize Skin failed!" and false, keeping nothing), keeps host and starts the log
  // "ShareDoc.log".
  bool Init(IApplication* host) override;
  int GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) override;
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override;
  int Sync(int, plat::WPARAM, plat::LPARAM) override { return 1; }
  bool CanQuit() override { return true; }
  // Both caches are told to end, the received one first; then the page's windows go.
  void Stop() override;

 private:
  plat::HWND LivePage() const;

  Parts parts_;
  IApplication* host_ = nullptr;
  plat::skin::Skin* skin_ = nullptr;
  std::wstring account_;
  std::wstring prefix_;
};
