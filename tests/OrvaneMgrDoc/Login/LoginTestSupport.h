#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Login/ILoginService.h"
#include "PlugInContract/LoginRecords.h"
#include "Token/ITokenService.h"
#include "plat/Event.h"
#include "plat/msg/Messages.h"

// A window of the test thread that keeps a copy of each reply record posted to it, as the
// record read when the message was served.
class ReplyWindow {
 public:
  static constexpr plat::UINT kMessage = plat::WM_APP + 46;

  struct Post {
    const LoginReply* record;
    int result;
    std::wstring text;
    std::wstring passId;
    std::wstring ticket;
    std::wstring account;
  };

  ReplyWindow();
  ~ReplyWindow();
  ReplyWindow(const ReplyWindow&) = delete;
  ReplyWindow& operator=(const ReplyWindow&) = delete;

  // Makes record post to this window.
  void Bind(LoginReply& record) const;
  // Serves the messages queued now.
  void Drain();
  // Serves messages until pred holds; false after 10 s.
  bool WaitFor(const std::function<bool()>& pred);
  // Until record has had count posts.
  bool WaitForPosts(const LoginReply& record, std::size_t count);

  std::vector<int> Results(const LoginReply& record) const;
  std::vector<Post> Posts() const { return posts_; }
  Post Last(const LoginReply& record) const;
  void Clear() { posts_.clear(); }

 private:
  plat::HWND hwnd_ = nullptr;
  std::vector<Post> posts_;
};

// The service as a test drives it: calls are recorded, answers come from the fields, and
// the sign-in answers are given by Answer through the callback the manager passed.
class FakeLoginService : public ILoginService, public ITokenService {
 public:
  struct SignIn {
    ThirdPartyAasLoginPara para;
    ThirdLoginCallback callback = nullptr;
    void* userData = nullptr;
  };

  bool InitEx(const tagSdkInitParam& param) override;
  int ThirdLogin(const ThirdPartyAasLoginPara& para, ThirdLoginCallback callback, void* userData) override;
  int KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback) override;
  int SetTokenInfo(const std::wstring& account, const std::wstring& token, const std::wstring& deviceId) override;
  void TrackNetwork(plat::Event* event) override;
  void UntrackNetwork() override;
  bool NetworkUp() override { return networkUp; }
  void InitHttpX(const std::wstring& address, const std::wstring& port, const std::wstring& user,
                 const std::wstring& password, unsigned accessType, unsigned proxyKind) override;
  bool GetIEProxy(std::wstring& address, std::wstring& port) override;
  void ResetProbeServer(const std::wstring& server) override;
  void AddProbeServer(const std::wstring& server) override;
  int AuthTokenRefresh(tagAuthTokenRefreshRet& ret) override;

  // Answers sign-in number index (0 the first) through its callback.
  void Answer(std::size_t index, int result, ThirdPartyAasLoginRsp rsp);
  // Answers the last keep-alive through its callback.
  void AnswerPortal(int result, const tagLoginServerRet& answer);

  std::vector<SignIn> SignIns() const;
  std::vector<tagKeepActiveParam> KeepActives() const;
  std::vector<std::wstring> Tokens() const;   // "account|token|device" of each SetTokenInfo
  std::vector<std::wstring> Proxies() const;  // "address|port|user|password|access|kind"
  std::vector<std::wstring> Probes() const;
  int Refreshes() const;
  // Refreshes that have begun, those waiting at refreshGate included.
  int RefreshesBegun() const { return refreshesBegun_.load(); }
  bool Tracking() const;

  std::atomic<bool> initResult{true};
  std::atomic<bool> networkUp{true};
  std::atomic<int> thirdLoginResult{0};
  std::atomic<int> keepActiveResult{0};
  std::atomic<int> setTokenResult{0};
  std::atomic<int> refreshResult{0};
  plat::Event* refreshGate = nullptr;  // when set, a refresh waits for it (at most 10 s)
  std::wstring ieAddress;
  std::wstring iePort;
  tagSdkInitParam initParam{};
  std::wstring initLogDir;

 private:
  mutable std::mutex lock_;
  std::vector<SignIn> signIns_;
  std::vector<tagKeepActiveParam> keepActives_;
  RequestCallback<tagLoginServerRet> portalCallback_ = nullptr;
  std::vector<std::wstring> tokens_;
  std::vector<std::wstring> proxies_;
  std::vector<std::wstring> probes_;
  int refreshes_ = 0;
  std::atomic<int> refreshesBegun_{0};
  plat::Event* tracked_ = nullptr;
};

// A successful answer for account.
ThirdPartyAasLoginRsp SuccessAnswer(const std::wstring& account);
