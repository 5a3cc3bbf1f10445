#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Login/CCurrentLogin.h"
#include "Login/ILoginService.h"
#include "Login/IPushStarter.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/ProxyInfo.h"
#include "Token/CTokenManager.h"
#include "Token/ITokenListener.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

class IApplication;

// The log-in manager: signs the user in on behalf of the whole client (routes 0 password,
// 1 SMS code, 2 portal cookie, 3 web pull), posts each outcome to the host's reply record,
// and after a success sets up the current log-in information, the token refresh, the user
// store, the push client and the remembered-account row.
//
// Its worker (started by the first PostWork) watches an awaited answer for 15 s of the
// clock, checks the network every 2 s while signed in (re-establishing the sign-in when it
// comes back) and runs the host's jobs (1051, 1121, 1261).
//
// Threads: DoLogin, SetReply, AddObserver and PostWork on the host's UI thread; answers on
// the service library's threads; the web-pull completion on a thread of its own; the
// worker and the token worker on theirs. Locks, each taken alone (never one inside
// another): the timing lock (stamps, m_bPending, m_dwLoginStart, m_bRelogin), the queue
// lock, the reply lock (the reply record and the observers: held while they change and while
// posting to them), the records lock (last request and response) and the current log-in
// information's own lock. The state and the signed-in flag are atomics read without a lock.
//
// Reply records (m_pReply, the observers, the reply pointers of the account requests) are
// the host's: they must stay valid while the manager may post them, that is until
// RemoveObserver (an observer) or ReleaseResource (all of them) has returned.
class CLogin final : private ITokenListener {
 public:
  enum State { kIdle = 1, kReconnecting = 2, kFailed = 3, kSigningIn = 4, kSignedIn = 5, kDisconnected = 7 };

  // Codes posted besides the service's own.
  static constexpr int kNoCheckFailed = -10;  // also: the network is unavailable
  static constexpr int kTimedOutNetUp = -10000;
  static constexpr int kTimedOutNetDown = -10001;
  static constexpr int kNetworkBack = -10002;
  static constexpr int kNetworkLost = -10003;
  static constexpr int kBadRoute = -1;
  // The service's result for a request whose session token it no longer takes.
  static constexpr int kSignInRefused = 9101;

  // Work item types of PostWork.
  static constexpr int kWake = -1;
  static constexpr int kDeleteAccount = 1051;  // param: DeleteAccountRecord (copied)
  static constexpr int kAnswerAccount = 1121;
  static constexpr int kThumbIndex = 1261;

  static constexpr plat::DWORD kAnswerTimeoutMs = 15000;
  static constexpr plat::DWORD kCheckMs = 2000;
  static constexpr int kWebPullInterval = 120;  // seconds between token refreshes
  static constexpr plat::DWORD kReleaseWaitMs = 5000;
  // The least time between two token refreshes for refused requests.
  static constexpr plat::DWORD kRefusalRefreshGapMs = 15000;

  // The process's manager over the flat service API and the system clock, made on the first
  // call (a non-null host is remembered for the special-result hook); null when the service
  // library could not be set up (the next call tries again). UI thread.
  static CLogin* GetInstance(IApplication* host = nullptr);
  // Releases and destroys the process's manager; one whose threads did not end in time is
  // left alive rather than freed under them. UI thread.
  static void DestroyInstance();

  // A manager over its own service and clock (both outlive it); answers of the service
  // library reach the manager made last. DoInitSDK is not run.
  CLogin(ILoginService& service, ITokenService& tokenService, plat::Clock& clock);
  ~CLogin();  // ReleaseResource
  CLogin(const CLogin&) = delete;
  CLogin& operator=(const CLogin&) = delete;

  // Runs call on the manager that receives the service library's answers (none: nothing),
  // holding it alive for the call. Answer threads only.
  static void RouteAnswer(const std::function<void(CLogin&)>& call);

  // Sets the service library up with the log folder <data folder>/log; false when it failed.
  bool DoInitSDK();
  // The data folder, created when missing; empty when it cannot be had.
  static std::wstring GetUserDir();
  // "11" for an account with "@", "10" for eleven decimal digits, "" for none, else "5".
  static std::wstring GetAccountType(const std::wstring& account);

  // Starts a sign-in (notification 1046); the outcome is posted to reply. The result of the
  // route: 0 when the answer comes later or a reply was already posted.
  int DoLogin(const LoginRequest* request, LoginReply* reply);
  // The reply record for later sign-in events (notification 1052); null keeps the one set.
  void SetReply(LoginReply* reply);
  LoginReply* GetReply() const { return m_pReply.load(); }

  // The sign-in answer of routes 0 to 2 (service thread) and the route-3 completion.
  void DoLoginAASCallBack(int result, const ThirdPartyAasLoginRsp& rsp);
  void DoLoginWebPullCallBack(const ThirdPartyAasLoginRsp& rsp);
  void OnPortalAnswer(int result, const tagLoginServerRet& answer);

  // Queues a job for the worker (type kWake only wakes it) and starts the worker, with the
  // network tracker, on first use. For kDeleteAccount param is copied; reply is the host's.
  void PostWork(int type, const void* param, LoginReply* reply);
  // A reply record that gets the network and reconnection events.
  void AddObserver(LoginReply* reply);
  // Takes an observer away: once this returns nothing is posted to it any more.
  void RemoveObserver(LoginReply* reply);
  // Posts code to the reply record and to every observer.
  void NotifyAll(int code);
  // Stops taking the service's answers and takes every reply record away (nothing is posted
  // to one after this has begun), then stops the web-pull completion, the worker and the
  // token worker, each waited for at most kReleaseWaitMs; false when one did not end.
  // Idempotent.
  bool ReleaseResource();

  // A request was refused for its sign-in (the service no longer takes the session's token):
  // while signed in, the token is renewed at once (a forced refresh, whose success reports
  // 0), at most once per kRefusalRefreshGapMs; a token that cannot be renewed reports
  // CTokenManager::kInvalid to the reply record and the observers. From then on refusals
  // are left alone until a sign-in of the same account renews the session, which reports 0
  // to the observers. Any thread.
  void OnSignInRefused();
  // The token could not be renewed (kInvalid) or the service is closed (kClosed), and no
  // sign-in has renewed the session since.
  bool SignInRefused() const { return m_signInRefused.load(); }

  // Applies a proxy description to the service library and the network tracker's probe
  // list by its type: 0 none, 1 HTTP, 2 SOCKS 5, 3 the browser's proxy.
  void SetProxy(const ProxyInfo& description);

  // The current log-in information (copies, under its lock).
  AccountInfo GetCurInfo() const { return m_current.Get(); }
  std::wstring GetCurAccount() const { return m_current.Account(); }
  std::wstring GetCurUserName() const { return m_current.UserName(); }
  std::wstring GetCurPassword() const { return m_current.Password(); }
  void MakeCurrent(const AccountInfo& record) { m_current.MakeCurrent(record); }
  void SetCurLock(const std::wstring& lockPsw, int hotKey, int safeSet) { m_current.SetLock(lockPsw, hotKey, safeSet); }
  // Writes the current log-in information to the account store (replacing by USERNAME).
  void SaveCurrentAccount();

  ThirdPartyAasLoginRsp GetLastLoginRsp() const;
  LoginRequest GetLastRequest() const;
  // Whether the lock settings of the current account have been read (first success).
  bool LockSettingsLoaded() const { return m_lockLoaded.load(); }
  int GetState() const { return m_nState.load(); }
  bool IsSignedIn() const { return m_bSignedIn.load(); }
  CTokenManager& TokenManager() { return m_token; }

  // Who starts the push client after a sign-in (none: nothing is started) and what job 1261
  // runs (none: nothing); set before the first sign-in.
  void SetPushStarter(IPushStarter* starter) { m_pPush = starter; }
  void SetThumbIndexJob(std::function<void()> job) { m_thumbIndexJob = std::move(job); }

  // The reply records of the account requests, set and read by their owner.
  std::atomic<LoginReply*> m_pDyncPwdReply[3] = {};
  std::atomic<LoginReply*> m_pAccountCodeReply{nullptr};
  std::atomic<LoginReply*> m_pPictureCodeReply{nullptr};
  std::atomic<LoginReply*> m_pRegisterReply{nullptr};
  std::atomic<LoginReply*> m_pResetReply{nullptr};

 private:
  struct WorkItem {
    int type = 0;
    std::optional<DeleteAccountRecord> account;  // a copy of the host's record
    LoginReply* reply = nullptr;
  };

  // Sign-in routes.
  int LoginNormal(const LoginRequest& request);
  int LoginSms(const LoginRequest& request);
  int LoginPortal(const LoginRequest& request);
  int LoginWebPull(const LoginRequest& request);
  int SendThirdLogin(const ThirdPartyAasLoginPara& para, const wchar_t* function);
  void FillCommon(ThirdPartyAasLoginPara& para, const LoginRequest& request, const wchar_t* pintype);
  void PostInvalid(int code);
  void StartWatch();

  // Answers.
  void OnSignedIn(const ThirdPartyAasLoginRsp& rsp, bool relogin);
  void OnFailed(int result, const ThirdPartyAasLoginRsp& rsp, bool relogin);
  void EndAttempt(int state);
  void CompleteSignIn(const ThirdPartyAasLoginRsp& rsp, const AccountInfo& info, int tokenInterval, bool withProxy);
  void LoadLockOnce();
  bool TakeAnswer(const ThirdPartyAasLoginRsp& rsp);
  static std::wstring StoredPassword(const LoginRequest& request);

  // Worker.
  void StartWorker();
  void WorkThread(plat::StopSignal& stop);
  void Supervise();
  void RunQueue(plat::StopSignal& stop);
  std::unique_ptr<WorkItem> TakeItem();
  void RunItem(const WorkItem& item);
  void DeleteAccount(const WorkItem& item);
  void LoginOverTime();
  void NetChecker();
  void PostToObservers(int code, const wchar_t* noWindowLog);
  // The reply record under the reply lock (none: nothing): fill fills its other fields, then
  // code is posted.
  void PostReply(int code, const std::function<void(LoginReply&)>& fill = {});
  void PostReplyText(int code, const std::wstring& text);
  // Sets the reply record's result without posting it.
  void SetReplyResult(int code);
  void TakeRecordsAway();

  // A sign-in of the account whose token was refused ends the refusal; true then.
  bool TakeRenewal(const std::wstring& account);

  // ITokenListener
  std::wstring TokenAccount() override { return GetCurAccount(); }
  void OnTokenResult(int code) override;

  unsigned NextStamp();
  void DetachAnswers();

  ILoginService& m_service;
  plat::Clock& m_clock;
  CTokenManager m_token;
  CCurrentLogin m_current;
  IPushStarter* m_pPush = nullptr;
  std::function<void()> m_thumbIndexJob;

  std::atomic<LoginReply*> m_pReply{nullptr};
  std::atomic<int> m_nState{kIdle};
  std::atomic<bool> m_bSignedIn{false};
  std::atomic<bool> m_lockLoaded{false};  // the lock settings are read at the first success
  std::atomic<bool> m_signInRefused{false};
  std::atomic<plat::DWORD> m_refusalRefresh{0};  // tick of the last refresh for a refusal; 0: none

  std::mutex m_csTiming;
  unsigned m_nPortalStamp = 0;  // 0: no portal answer awaited
  unsigned m_nLoginStamp = 0;   // 0: no sign-in answer awaited
  unsigned m_stampSerial = 0;
  bool m_bRelogin = false;
  bool m_bPending = false;
  plat::DWORD m_dwLoginStart = 0;

  mutable std::mutex m_recordLock;
  LoginRequest m_LastRequest;
  ThirdPartyAasLoginRsp m_LastLoginRsp;
  std::wstring m_refusedAccount;  // the account whose token was refused

  std::mutex m_queueMutex;
  std::deque<std::unique_ptr<WorkItem>> m_Queue;
  bool m_workerStarted = false;  // under m_queueMutex
  plat::Event m_hWorkEvent;      // auto-reset
  plat::Thread m_worker{"login-worker"};

  std::mutex m_replyLock;  // m_pReply's changes, m_Observers, and every post to them
  std::vector<LoginReply*> m_Observers;

  plat::Thread m_webPull{"login-webpull"};
  std::atomic<bool> m_released{false};
};
