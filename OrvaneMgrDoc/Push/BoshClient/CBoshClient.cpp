/*
 * Runs the sessions of a long-poll push client on one worker thread. Open reads the settings and
 * starts the worker, whose body takes a session through creation, authentication and polling. Each
 * of these steps advances the request id before building its body, then sends through Post. A stop
 * request is noticed in the pauses, between polls and by the check handed to each transfer. The
 * user, log-in record and proxy must be in place before Open, because the worker reads them
 * without a lock.
 */
#include "Push/BoshClient/CBoshClient.h"

#include "Log/Log.h"
#include "Push/PushHost/CSdkPushHost.h"
#include "Push/PushWire/PushAnswers.h"
#include "Push/PushWire/PushCredential.h"
#include "Push/PushWire/PushEvent.h"
#include "Push/PushWire/PushServerList.h"
#include "Push/PushWire/PushTexts.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kNextServerMs = 200;
constexpr plat::DWORD kNewSessionMs = 100;
constexpr plat::DWORD kNextPollMs = 100;
constexpr plat::DWORD kSlowDownMs = 500;
constexpr plat::DWORD kRefusedPauseMs = 30000;

}  // namespace

CBoshClient& CBoshClient::GetInstance() {
  static CBoshClient* client = new CBoshClient(CSdkPushHost::Instance(), plat::SystemClock());
  return *client;
}

CBoshClient::CBoshClient(IPushHost& host, plat::Clock& clock)
    : m_host(host), m_clock(clock), m_url([&host](std::wstring& h, std::wstring& p) { return host.SystemProxy(h, p); }) {}

CBoshClient::~CBoshClient() { Close(plat::Thread::kDestroyWaitMs); }

void CBoshClient::Open() {
  // A worker object that has ended is used again below, with the settings read afresh for the new
  // run.
  if (m_pWorker && m_pWorker->Created()) return;
  m_settings = m_host.Settings();
  m_url.SetCaFile(m_settings.transport.caFile);
  if (!m_pWorker) m_pWorker = std::make_unique<WorkerThread>(m_clock);
  if (!m_pWorker->Create([this](WorkerThread& worker) { return Run(worker); }))
    MGR_LOG(CLog::kError, L"CBoshClient::Open", L"no worker thread");
}

bool CBoshClient::Close(plat::DWORD ms) {
  // After a time-out m_pRunning stays set, because the worker may still be using it in Pause, Post
  // and PollSession.
  if (m_pWorker && !m_pWorker->Release(ms)) {
    MGR_LOG(CLog::kError, L"CBoshClient::Close", L"worker did not end within %u ms", ms);
    return false;
  }
  m_pRunning = nullptr;
  return true;
}

bool CBoshClient::Pause(plat::DWORD ms) { return WorkerThread::Pause(m_pRunning, m_clock, ms); }

// One session: created, authenticated, polled until it ends; then a pause before the next.
bool CBoshClient::Run(WorkerThread& worker) {
  // Published for the methods that take no worker argument; they read the stop state through this
  // pointer.
  m_pRunning = &worker;
  std::string server;
  std::wstring sid;
  if (CreateSession(server, sid) && Authenticate(server, sid)) PollSession(server, sid);
  return worker.Sleep(kNewSessionMs);
}

bool CBoshClient::CreateSession(std::string& server, std::wstring& sid) {
  BoshRequestId::Next();
  // One body and one request id serve every server tried in this round.
  const std::wstring body = BuildBoshSessionBody(m_strUser, m_settings.domain);
  for (const std::string& entry : BoshServers(m_loginInfo.serverInfo.strBoshurl, m_settings.transport.plain)) {
    std::string answer;
    if (Post(entry, body, answer) == 0) {
      sid = ReadBoshAnswer(plat::FromUtf8(answer)).sid;
      // A completed transfer without a session id counts as a failure, and the next server is
      // tried.
      if (!sid.empty()) {
        server = entry;
        MGR_LOG(CLog::kInfo, L"CBoshClient::CreateSession", L"session on %s", plat::FromUtf8(entry));
        return true;
      }
    }
    MGR_LOG(CLog::kWarn, L"CBoshClient::CreateSession", L"no session on %s", plat::FromUtf8(entry));
    // A true result means the worker is to stop. The pause follows the last server too: three
    // failing servers cost 600 ms here, plus the 100 ms in Run.
    if (Pause(kNextServerMs)) break;
  }
  return false;
}

bool CBoshClient::Authenticate(const std::string& server, const std::wstring& sid) {
  BoshRequestId::Next();
  // The token is fetched for each authentication, so a renewed one is used from the next session
  // on.
  const std::wstring credential = BuildCredential(m_strUser, m_settings.domain, m_host.Token());
  std::string answer;
  if (Post(server, BuildBoshAuthBody(sid, m_settings.domain, credential, m_loginInfo.strDeviceid), answer) != 0)
    return false;
  // Only a refusal leads to the long pause, 30 s and then the 100 ms of Run. A failed transfer has
  // already returned and is retried after the 100 ms alone.
  if (!ReadBoshAnswer(plat::FromUtf8(answer)).refused) return true;
  MGR_LOG(CLog::kWarn, L"CBoshClient::Authenticate", L"authentication refused; again in 30 s");
  Pause(kRefusedPauseMs);
  return false;
}

void CBoshClient::PollSession(const std::string& server, const std::wstring& sid) {
  while (!m_pRunning->Stopping() && Poll(server, sid)) {
  }
}

bool CBoshClient::Poll(const std::string& server, const std::wstring& sid) {
  BoshRequestId::Next();
  std::string answer;
  if (Post(server, BuildBoshPollBody(sid, m_settings.domain), answer) != 0) {
    MGR_LOG(CLog::kWarn, L"CBoshClient::Poll", L"poll failed; a new session follows");
    return false;
  }
  const std::wstring text = plat::FromUtf8(answer);
  // Checked before the events are read, so an answer that ends the session refreshes no folder.
  if (ReadBoshAnswer(text).terminated) {
    MGR_LOG(CLog::kInfo, L"CBoshClient::Poll", L"the session ended; a new one follows");
    return false;
  }
  bool slowDown = false;
  for (const PushEvent& event : ReadBoshEvents(text)) {
    const std::wstring folder = event.Folder();
    MGR_LOG(CLog::kInfo, L"CBoshClient::Poll", L"event %s %s", event.eventId, folder);
    if (!folder.empty()) m_host.RefreshFolder(folder);
    // Only noted here, so that the remaining events are handed over first. The next poll then
    // waits 500 + 100 = 600 ms, however many such events came.
    slowDown = slowDown || event.eventId == PushEvent::kBoshSlowDown;
  }
  if (slowDown && Pause(kSlowDownMs)) return false;
  return !Pause(kNextPollMs);
}

int CBoshClient::Post(const std::string& url, const std::wstring& body, std::string& answer) {
  const int result =
      m_url.Post(url, plat::ToUtf8(body), answer, [this] { return m_pRunning != nullptr && m_pRunning->Stopping(); });
  if (result == OSLib::CCUrl::kAnswerTooLarge)
    MGR_LOG(CLog::kWarn, L"CBoshClient::Post", L"answer of %s over %u bytes: cut off", plat::FromUtf8(url),
            static_cast<unsigned>(OSLib::CCUrl::kMaxAnswerBytes));
  return result;
}
