/*
 * Chooses which of the two push clients serves a sign-in. Under one lock, Start stops both
 * clients, hands the account to the stream client and tries to connect it, and falls back to the
 * long-poll client when that fails.
 */
#include "Push/PushStart/CPushStarter.h"

#include "Log/Log.h"
#include "plat/Thread.h"

CPushStarter::CPushStarter(CXmppClient& xmpp, CBoshClient& bosh, ProxySource proxy)
    : xmpp_(xmpp), bosh_(bosh), proxy_(std::move(proxy)) {}

void CPushStarter::Start(const std::wstring& account, const ThirdPartyAasLoginRsp& rsp, bool withProxy) {
  std::lock_guard hold(lock_);
  if (closed_) {
    MGR_LOG(CLog::kInfo, L"CLogin::DoLoginAASCallBack", L"push closed: not started");
    return;
  }
  // If an earlier worker has not ended in time nothing is started, since two would then run side
  // by side.
  if (!StopLocked(plat::Thread::kDestroyWaitMs)) return;
  const std::wstring& user = rsp.strAccount.empty() ? account : rsp.strAccount;
  xmpp_.SetUser(user);
  xmpp_.SetLoginInfo(rsp);
  if (xmpp_.Connect()) {
    xmpp_.Open();
    MGR_LOG(CLog::kInfo, L"CLogin::DoLoginAASCallBack", L"Run Xmpp Client");
    return;
  }
  bosh_.SetProxy(withProxy && proxy_ ? proxy_() : ProxyInfo());
  bosh_.SetUser(user);
  bosh_.SetLoginInfo(rsp);
  bosh_.Open();
  MGR_LOG(CLog::kInfo, L"CLogin::DoLoginAASCallBack", L"Run Bosh Client");
}

bool CPushStarter::Stop(plat::DWORD ms) {
  std::lock_guard hold(lock_);
  return StopLocked(ms);
}

bool CPushStarter::Close(plat::DWORD ms) {
  std::lock_guard hold(lock_);
  closed_ = true;
  return StopLocked(ms);
}

bool CPushStarter::StopLocked(plat::DWORD ms) {
  // Both results are taken before they are combined; a direct && would skip the second client when
  // the first one timed out.
  const bool xmpp = xmpp_.Close(ms);
  const bool bosh = bosh_.Close(ms);
  return xmpp && bosh;
}
