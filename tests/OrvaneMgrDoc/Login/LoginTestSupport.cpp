#include "LoginTestSupport.h"

#include <chrono>

#include "plat/Event.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"

ReplyWindow::ReplyWindow() {
  hwnd_ = plat::CreateWindow(L"LoginReplyTest", L"", nullptr,
                             [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
                               if (message != kMessage) return plat::DefWindowProc(hwnd, message, w, l);
                               const auto* record = reinterpret_cast<const LoginReply*>(w);
                               posts_.push_back({record, record->nResult, record->strText, record->strPassId,
                                                 record->strTicket, record->strAccount});
                               return plat::LRESULT{0};
                             });
}

ReplyWindow::~ReplyWindow() { plat::DestroyWindow(hwnd_); }

void ReplyWindow::Bind(LoginReply& record) const {
  record.hWnd = hwnd_;
  record.uMsg = kMessage;
}

void ReplyWindow::Drain() {
  plat::MSG msg;
  while (plat::PeekMessage(&msg, hwnd_, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&msg);
}

bool ReplyWindow::WaitFor(const std::function<bool()>& pred) {
  const bool done = plat::RunLoopUntil(pred, 10000) == plat::LoopEnd::Done;
  Drain();
  return done;
}

bool ReplyWindow::WaitForPosts(const LoginReply& record, std::size_t count) {
  return WaitFor([&] { return Results(record).size() >= count; });
}

std::vector<int> ReplyWindow::Results(const LoginReply& record) const {
  std::vector<int> results;
  for (const Post& post : posts_) {
    if (post.record == &record) results.push_back(post.result);
  }
  return results;
}

ReplyWindow::Post ReplyWindow::Last(const LoginReply& record) const {
  for (auto it = posts_.rbegin(); it != posts_.rend(); ++it) {
    if (it->record == &record) return *it;
  }
  return {nullptr, 0, {}, {}, {}, {}};
}

bool FakeLoginService::InitEx(const tagSdkInitParam& param) {
  std::lock_guard hold(lock_);
  initParam = param;
  initLogDir = param.pLogDir == nullptr ? L"" : param.pLogDir;
  return initResult;
}

int FakeLoginService::ThirdLogin(const ThirdPartyAasLoginPara& para, ThirdLoginCallback callback, void* userData) {
  std::lock_guard hold(lock_);
  signIns_.push_back({para, callback, userData});
  return thirdLoginResult;
}

int FakeLoginService::KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback) {
  std::lock_guard hold(lock_);
  keepActives_.push_back(param);
  portalCallback_ = callback;
  return keepActiveResult;
}

int FakeLoginService::SetTokenInfo(const std::wstring& account, const std::wstring& token,
                                   const std::wstring& deviceId) {
  std::lock_guard hold(lock_);
  tokens_.push_back(account + L"|" + token + L"|" + deviceId);
  return setTokenResult;
}

void FakeLoginService::TrackNetwork(plat::Event* event) {
  std::lock_guard hold(lock_);
  tracked_ = event;
}

void FakeLoginService::UntrackNetwork() {
  std::lock_guard hold(lock_);
  tracked_ = nullptr;
}

void FakeLoginService::InitHttpX(const std::wstring& address, const std::wstring& port, const std::wstring& user,
                                 const std::wstring& password, unsigned accessType, unsigned proxyKind) {
  std::lock_guard hold(lock_);
  proxies_.push_back(address + L"|" + port + L"|" + user + L"|" + password + L"|" + std::to_wstring(accessType) +
                     L"|" + std::to_wstring(proxyKind));
}

bool FakeLoginService::GetIEProxy(std::wstring& address, std::wstring& port) {
  address = ieAddress;
  port = iePort;
  return !ieAddress.empty();
}

void FakeLoginService::ResetProbeServer(const std::wstring& server) {
  std::lock_guard hold(lock_);
  probes_ = {server};
}

void FakeLoginService::AddProbeServer(const std::wstring& server) {
  std::lock_guard hold(lock_);
  probes_.push_back(server);
}

int FakeLoginService::AuthTokenRefresh(tagAuthTokenRefreshRet& ret) {
  ++refreshesBegun_;
  if (refreshGate != nullptr) refreshGate->Wait(10000);
  std::lock_guard hold(lock_);
  ++refreshes_;
  ret.strToken = L"refreshed-" + std::to_wstring(refreshes_);
  ret.nExpireTime = 7200;
  return refreshResult;
}

void FakeLoginService::Answer(std::size_t index, int result, ThirdPartyAasLoginRsp rsp) {
  SignIn signIn = SignIns().at(index);
  rsp.pUserData = signIn.userData;
  signIn.callback(result, rsp);
}

void FakeLoginService::AnswerPortal(int result, const tagLoginServerRet& answer) {
  RequestCallback<tagLoginServerRet> callback;
  {
    std::lock_guard hold(lock_);
    callback = portalCallback_;
  }
  callback(result, answer);
}

std::vector<FakeLoginService::SignIn> FakeLoginService::SignIns() const {
  std::lock_guard hold(lock_);
  return signIns_;
}

std::vector<tagKeepActiveParam> FakeLoginService::KeepActives() const {
  std::lock_guard hold(lock_);
  return keepActives_;
}

std::vector<std::wstring> FakeLoginService::Tokens() const {
  std::lock_guard hold(lock_);
  return tokens_;
}

std::vector<std::wstring> FakeLoginService::Proxies() const {
  std::lock_guard hold(lock_);
  return proxies_;
}

std::vector<std::wstring> FakeLoginService::Probes() const {
  std::lock_guard hold(lock_);
  return probes_;
}

int FakeLoginService::Refreshes() const {
  std::lock_guard hold(lock_);
  return refreshes_;
}

bool FakeLoginService::Tracking() const {
  std::lock_guard hold(lock_);
  return tracked_ != nullptr;
}

ThirdPartyAasLoginRsp SuccessAnswer(const std::wstring& account) {
  ThirdPartyAasLoginRsp rsp;
  rsp.strDesc = L"welcome";
  rsp.strAccount = account;
  rsp.strToken = L"token-1";
  rsp.strExpiretime = L"7200";
  rsp.strGateID = L"gate-1";
  rsp.strTmpTicket = L"ticket-1";
  rsp.strUnoID = L"uno-1";
  return rsp;
}
