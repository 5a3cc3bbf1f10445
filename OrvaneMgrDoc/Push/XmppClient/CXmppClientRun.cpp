#include <algorithm>

#include "Log/Log.h"
#include "Push/PushWire/PushAnswers.h"
#include "Push/PushWire/PushEvent.h"
#include "Push/XmppClient/CXmppClient.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kPassPauseMs = 5;
constexpr plat::DWORD kQuietPauseMs = 1000;
constexpr plat::DWORD kOfflinePauseMs = 5000;
constexpr plat::DWORD kRefusedPauseMs = 30000;
constexpr plat::DWORD kAfterMessageMs = 10;

}  // namespace

// One pass: connect, greet, receive what came within the socket's wait, and look after a
// quiet connection. Returns true (the worker ends) once a stop was asked. A pass after a
// quiet one begins at once: the socket's wait or the quiet pause paced it already.
bool CXmppClient::Run(WorkerThread& worker) {
  m_pRunning = &worker;
  if (!m_bQuietPass && worker.Sleep(kPassPauseMs)) return true;
  if (!m_bConnected) ConnectAttempt();
  if (worker.Stopping()) return true;
  Greet();
  std::string block;
  bool untilDue = false;
  const plat::DWORD wait = ReceiveWaitMs(&untilDue);
  if (m_waits.onReceive) m_waits.onReceive(wait);
  m_bQuietPass = !SocketReceive(m_socket, block, wait);
  if (!m_bQuietPass) {
    OnData(block);
  } else {
    if (m_bConnected && !m_socket.IsValid()) Disconnect(L"the connection ended");
    OnQuiet(untilDue && m_socket.timedOut);
  }
  return worker.Stopping();
}

plat::DWORD CXmppClient::ReceiveWaitMs(bool* untilDue) {
  *untilDue = false;
  if (!m_bAuthed) return std::min(kSocketWaitMs, m_waits.receiveMs);
  const std::uint64_t now = m_clock.TickCount64();
  const std::uint64_t pingDue = static_cast<std::uint64_t>(std::max<std::int64_t>(m_nLastHeard + m_nInterval, 0)) * 1000;
  if (now >= pingDue) {
    // A ping waits for its answer: the protocol's pace until the drop is due.
    const std::uint64_t dropDue = pingDue + static_cast<std::uint64_t>(kGraceSeconds) * 1000;
    const std::uint64_t left = dropDue > now ? dropDue - now : 0;
    const std::uint64_t wait = std::min<std::uint64_t>({left, kSocketWaitMs, m_waits.receiveMs});
    *untilDue = wait == left;
    return static_cast<plat::DWORD>(wait);
  }
  const std::uint64_t left = pingDue - now;
  const std::uint64_t wait = std::min<std::uint64_t>(left, m_waits.receiveMs);
  *untilDue = wait == left;
  return static_cast<plat::DWORD>(wait);
}

// The stream header once per connection, the auth element once per stream and after each
// refusal's pause; each answered or dropped with the connection.
void CXmppClient::Greet() {
  if (m_bConnected && !m_bStreamOpen && !m_bHeaderSent) m_bHeaderSent = SendStreamHeader();
  if (m_bStreamOpen && !m_bAuthed && !m_bAuthSent) m_bAuthSent = SendAuth();
}

void CXmppClient::OnData(const std::string& block) {
  std::vector<StreamItem> items;
  const bool readable = m_parser.Feed(block, items);
  for (const StreamItem& item : items) {
    if (!m_bConnected || m_pRunning->Stopping()) return;
    Handle(item);
  }
  if (!readable && m_bConnected) Disconnect(L"the stream cannot be read");
}

void CXmppClient::Handle(const StreamItem& item) {
  switch (item.kind) {
    case StreamItem::Kind::StreamOpen:
      m_bStreamOpen = true;
      Greet();
      return;
    case StreamItem::Kind::StreamEnd:
      Disconnect(L"the server ended the stream");
      return;
    case StreamItem::Kind::Stanza:
      OnStanza(item);
      return;
  }
}

void CXmppClient::OnStanza(const StreamItem& item) {
  if (item.name == "success") {
    m_bAuthed = true;
    m_nInterval = ReadHeartbeat(plat::FromUtf8(item.text));
    m_nLastHeard = Now();
    MGR_LOG(CLog::kInfo, L"CXmppClient::Run", L"authenticated, heartbeat %d s", static_cast<int>(m_nInterval));
  } else if (item.name == "failure") {
    MGR_LOG(CLog::kWarn, L"CXmppClient::Run", L"authentication refused; again in 30 s");
    if (!Pause(kRefusedPauseMs)) m_bAuthSent = false;
    Greet();
  } else if (item.name == "iq") {
    m_nLastHeard = Now();
  } else if (item.name == "message") {
    OnMessage(item);
  }
}

void CXmppClient::OnMessage(const StreamItem& item) {
  PushEvent event;
  if (!ReadMessageStanza(plat::FromUtf8(item.text), event)) return;
  const std::wstring folder = event.Folder();
  MGR_LOG(CLog::kInfo, L"CXmppClient::Run", L"event %s %s", event.eventId, folder);
  if (!folder.empty()) m_host.RefreshFolder(folder);
  Pause(kAfterMessageMs);
}

// Nothing arrived: ping once the interval passed, drop the connection a grace period later
// or while the network is down, else wait a second, unless the socket's wait already lasted
// until the next step was due.
void CXmppClient::OnQuiet(bool waitedUntilDue) {
  const std::int64_t quiet = Now() - m_nLastHeard;
  if (m_bAuthed && quiet >= m_nInterval) SendPing();
  if (quiet >= m_nInterval + kGraceSeconds) {
    if (m_bConnected) Disconnect(L"the stream went quiet");
    m_nLastHeard = Now();
    return;
  }
  if (m_host.NetworkAvailable()) {
    if (!waitedUntilDue) Pause(kQuietPauseMs);
    return;
  }
  if (!Pause(kOfflinePauseMs) && m_bConnected) Disconnect(L"the network is down");
}
