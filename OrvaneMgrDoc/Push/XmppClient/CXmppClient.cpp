/*
 * Manages the push connection: chooses a server, starts and stops the worker, and sends the
 * protocol's texts. Connect copies the host's settings and tries the servers once; Open then
 * starts the worker, whose passes reconnect through ConnectAttempt with those same settings. Close
 * wakes the socket before it waits for the worker, which may be blocked in a receive, and resets
 * the state only after the worker has ended.
 */
#include "Push/XmppClient/CXmppClient.h"

#include "Log/Log.h"
#include "Push/PushHost/CSdkPushHost.h"
#include "Push/PushWire/PushCredential.h"
#include "Push/PushWire/PushTexts.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kNextServerMs = 200;

std::wstring EndpointText(const PushEndpoint& endpoint) {
  return plat::FromUtf8(endpoint.host) + L":" + std::to_wstring(endpoint.port);
}

}  // namespace

CXmppClient& CXmppClient::GetInstance() {
  static CXmppClient* client = new CXmppClient(CSdkPushHost::Instance(), plat::SystemClock());
  return *client;
}

CXmppClient::CXmppClient(IPushHost& host, plat::Clock& clock, Waits waits)
    : m_host(host), m_clock(clock), m_waits(waits) {}

CXmppClient::~CXmppClient() { Close(plat::Thread::kDestroyWaitMs); }

bool CXmppClient::Connect() {
  m_settings = m_host.Settings();
  return ConnectAttempt();
}

void CXmppClient::Open() {
  if (m_pWorker && m_pWorker->Created()) return;
  m_socket.Rearm();
  // Quiet time counts from here, not from an earlier run.
  m_nLastHeard = Now();
  if (!m_pWorker) m_pWorker = std::make_unique<WorkerThread>(m_clock);
  if (!m_pWorker->Create([this](WorkerThread& worker) { return Run(worker); }))
    MGR_LOG(CLog::kError, L"CXmppClient::Open", L"no worker thread");
}

bool CXmppClient::Close(plat::DWORD ms) {
  m_socket.Wake();
  // On a timeout the worker may still use the socket and the flags, so they are left alone; Close
  // can be called again.
  if (m_pWorker && !m_pWorker->Release(ms)) {
    MGR_LOG(CLog::kError, L"CXmppClient::Close", L"worker did not end within %u ms", ms);
    return false;
  }
  // Otherwise Pause in the next Connect would ask the stopped worker, get true at once and end the
  // search after the first refusal.
  m_pRunning = nullptr;
  m_socket.Close();
  m_socket.Rearm();
  m_bConnected = m_bStreamOpen = m_bAuthed = false;
  return true;
}

bool CXmppClient::Pause(plat::DWORD ms) { return WorkerThread::Pause(m_pRunning, m_clock, ms); }

// Tries the servers in order, 200 ms apart; the first that accepts keeps the connection.
bool CXmppClient::ConnectAttempt() {
  m_socket.Close();
  m_vecServers = XmppServers(m_loginInfo.serverInfo.strXmppaddr, m_settings.defaultHost);
  for (const PushEndpoint& server : m_vecServers) {
    const int rc = m_socket.Connect(server, m_settings.transport, m_waits.connectMs);
    if (rc == 0) {
      MGR_LOG(CLog::kInfo, L"CXmppClient::Connect", L"connected to %s%s", EndpointText(server),
              m_settings.transport.plain ? L" without TLS" : L" over TLS");
      m_bConnected = true;
      // Disconnect leaves the two sent flags set; uncleared here, they would keep Greet from
      // sending the header and auth on the new connection.
      m_bStreamOpen = m_bAuthed = m_bHeaderSent = m_bAuthSent = false;
      // Drops half a stanza, or a failure, left from the previous connection.
      m_parser.Reset();
      m_nLastHeard = Now();
      return true;
    }
    MGR_LOG(CLog::kWarn, L"CXmppClient::Connect", L"%s refused (%d) %s", EndpointText(server), rc,
            plat::FromUtf8(m_socket.Error()));
    m_bConnected = false;
    // True means a stop was asked, so the remaining servers are not tried.
    if (Pause(kNextServerMs)) break;
  }
  return false;
}

std::int64_t CXmppClient::Now() { return static_cast<std::int64_t>(m_clock.TickCount64() / 1000); }

void CXmppClient::Disconnect(const wchar_t* why) {
  MGR_LOG(CLog::kInfo, L"CXmppClient::Disconnect", L"%s", why);
  if (m_socket.IsValid()) SendStreamEnd();
  m_socket.Close();
  m_bConnected = m_bStreamOpen = m_bAuthed = false;
}

bool CXmppClient::SendStreamHeader() { return SocketSend(BuildStreamHeader(m_settings.domain), m_socket, m_waits.connectMs); }

bool CXmppClient::SendAuth() {
  // The token is asked for at each send, so a retry after a refusal carries what the host gives
  // then.
  const std::wstring credential = BuildCredential(m_strUser, m_settings.domain, m_host.Token());
  return SocketSend(BuildAuth(m_loginInfo.strDeviceid, credential), m_socket, m_waits.connectMs);
}

bool CXmppClient::SendPing() {
  // The member starts at 1, so the first ping carries 2; the count runs on across reconnects.
  ++m_nPingId;
  return SocketSend(BuildPing(m_strUser, m_settings.domain, m_loginInfo.strDeviceid, m_nPingId), m_socket,
                    m_waits.connectMs);
}

void CXmppClient::SendStreamEnd() { SocketSend(BuildStreamEnd(), m_socket, m_waits.connectMs); }
