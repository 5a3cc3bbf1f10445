#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Push/BoshClient/CCUrl.h"
#include "Push/PushHost/IPushHost.h"
#include "Push/PushWorker/WorkerThread.h"
#include "plat/Clock.h"
#include "server/src/aas/AasRecords.h"

// The push client over BOSH long polls, used when no stream server accepted at sign-in: it
// opens a session on the first server of the log-in record's "boshurl" list that answers
// (HTTPS unless plain transport is allowed), authenticates, then polls, each poll held open
// by the server until it has events or its wait ends, and hands every catalogue change event
// to the host's RefreshFolder. A failed or ended session is opened anew after 100 ms; so is
// one whose answer exceeds OSLib::CCUrl::kMaxAnswerBytes (cut off there).
//
// Threads: the sign-in's thread sets the proxy, the user and the record, then Open starts
// the worker, which alone sends from then on; Close (any thread but the worker) stops it,
// cutting a poll under way short. No lock: the caller serialises these calls
// (CPushStarter). Pauses run on the clock.
class CBoshClient {
 public:
  // The plug-in's client over its service seam and the system clock; never freed.
  static CBoshClient& GetInstance();

  // host and clock must outlive the client.
  CBoshClient(IPushHost& host, plat::Clock& clock);
  ~CBoshClient();  // Close(plat::Thread::kDestroyWaitMs)
  CBoshClient(const CBoshClient&) = delete;
  CBoshClient& operator=(const CBoshClient&) = delete;

  // Before Open, on the thread that starts the client.
  void SetProxy(const ProxyInfo& proxy) { m_url.SetProxy(proxy); }
  void SetUser(const std::wstring& user) { m_strUser = user; }
  void SetLoginInfo(const ThirdPartyAasLoginRsp& info) { m_loginInfo = info; }
  // Starts the worker unless one runs.
  void Open();
  // Stops the worker within ms (a poll under way is abandoned); the client can then be set
  // up and opened again. True when it ended in time (or none ran).
  bool Close(plat::DWORD ms);

  // Worker thread. A session on the first server that answers with one: its address and
  // session id.
  bool CreateSession(std::string& server, std::wstring& sid);
  // Sends the authentication; false when the transfer failed or the server refused it.
  bool Authenticate(const std::string& server, const std::wstring& sid);

 private:
  bool Run(WorkerThread& worker);
  void PollSession(const std::string& server, const std::wstring& sid);
  // One poll; false once the session is over (failed transfer, ended session).
  bool Poll(const std::string& server, const std::wstring& sid);
  int Post(const std::string& url, const std::wstring& body, std::string& answer);
  bool Pause(plat::DWORD ms);

  IPushHost& m_host;
  plat::Clock& m_clock;
  PushSettings m_settings;
  OSLib::CCUrl m_url;
  std::unique_ptr<WorkerThread> m_pWorker;
  WorkerThread* m_pRunning = nullptr;
  ThirdPartyAasLoginRsp m_loginInfo;
  std::wstring m_strUser;
};
