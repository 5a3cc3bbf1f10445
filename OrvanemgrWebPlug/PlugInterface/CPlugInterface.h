#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "CmdManage/CCmdManage.h"
#include "Link/CCommunicationServer.h"
#include "PlugInterface/IPlugInterface.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

// The implementation of PlugInterface (IPlugInterface.h). Making one points the web
// plug-in's log at "webplug.log" in the log folder. The worker of an accepted page command
// and the link's server are owned by the object; the last Release stops the server (a
// bounded wait) and waits for the worker, whose attempts end within about a minute (a few
// when the client asks the user, CCmdManage). One
// hand-over at a time: a command while one runs is refused (logged).
//
// The manager factory makes the web command manager of each accepted command on its
// worker; the clock times the wait of WebCommandToOrvanemgr. Both outlive the object.
class CPlugInterface final : public IPlugInterface {
 public:
  using ManagerFactory = std::function<std::unique_ptr<CCmdManage>()>;

  static constexpr plat::DWORD kStartWaitMs = 1000;

  CPlugInterface();
  CPlugInterface(plat::Clock& clock, ManagerFactory managers);
  CPlugInterface(const CPlugInterface&) = delete;
  CPlugInterface& operator=(const CPlugInterface&) = delete;

  void AddRef() override { ++refs_; }
  void Release() override;

  plat::HRESULT SetSite(const std::wstring& pageOrigin) override;
  plat::HRESULT SetUnknownSite() override;
  plat::HRESULT WebCommandToOrvanemgr(const WebArg& cmdLogin, const WebArg& cmdXml, std::wstring* ret) override;
  int WaitForHandOver(plat::DWORD ms) override;
  plat::HRESULT GetVersion(std::wstring* ret) override;

  plat::HRESULT InitWebPlugCallBack(WebPlugCallBackFun callback, void* context) override;
  plat::HRESULT StopService() override;
  plat::HRESULT SetReturnCode(int code) override;
  plat::HRESULT FetchLoginText(int port, std::wstring* text) override;
  plat::HRESULT ReportLoginDecided(int port) override;

 private:
  enum class Site { kNone, kOrigin, kUnknown };

  ~CPlugInterface();
  bool HasSite() const;
  // True when a command of the site may start; *askUser for a site of unknown origin.
  bool SiteAdmits(bool* askUser) const;
  bool StartWorker(const std::wstring& login, const std::wstring& xml, bool askUser);
  void RunWorker(const std::wstring& login, const std::wstring& xml, bool askUser);

  plat::Clock& clock_;
  ManagerFactory managers_;
  std::atomic<int> refs_{1};
  mutable std::mutex lock_;  // guards origin_, site_ and worker_; taken alone
  std::wstring origin_;
  Site site_ = Site::kNone;
  std::unique_ptr<CCommunicationServer> server_;
  std::atomic<int> result_{-1};
  plat::Event workerDone_{plat::Event::Mode::Manual};
  std::unique_ptr<plat::Thread> worker_;
};
