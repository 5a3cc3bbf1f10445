#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Push/PushHost/IPushHost.h"
#include "Push/PushSocket/SocketFunctions.h"
#include "Push/PushSocket/XmppSocket.h"
#include "Push/PushWire/StreamParser.h"
#include "Push/PushWorker/WorkerThread.h"
#include "plat/Clock.h"
#include "server/src/aas/AasRecords.h"

// The push client over an XMPP stream (TLS unless plain transport is allowed): connects to
// the first server of the log-in record's "xmppaddr" list that accepts, opens the stream,
// authenticates with the user's credential, pings at the interval the server gives, drops
// and rebuilds the connection when it goes quiet, the peer ends it or the network is down,
// and hands every catalogue change event to the host's RefreshFolder.
//
// Threads: the sign-in's thread sets the user and the record and makes the first connect
// attempt, then Open starts the worker, which alone touches the connection and the flags
// from then on; Close (any thread but the worker) stops it. No lock: the caller serialises
// these calls (CPushStarter). Waits between steps run on the clock; the socket's waits are
// the I/O itself and run on real time, cut short by Close.
class CXmppClient {
 public:
  // Seconds without a success or iq answer after which a ping goes out; the server's
  // heartbeat replaces it. The connection is dropped kGraceSeconds after that.
  static constexpr std::int64_t kFirstIntervalSeconds = 300;
  static constexpr std::int64_t kGraceSeconds = 30;

  // The plug-in's client over its service seam and the system clock; never freed.
  static CXmppClient& GetInstance();

  // The socket's waits on real time: a connect with its handshake and a send (connectMs,
  // the protocol's 5 s), and the longest receive of a pass (receiveMs). A pass on a quiet
  // authenticated stream waits on the socket until its next step falls due on the clock
  // (the ping, then the drop), at most receiveMs, so that a network that went down is seen
  // within about that time; while the stream opens, or a ping waits for its answer, it
  // waits the protocol's 5 s. Tests shorten the receive and may watch each receive's wait.
  static constexpr plat::DWORD kNetworkLookMs = 30000;
  struct Waits {
    plat::DWORD connectMs = kSocketWaitMs;
    plat::DWORD receiveMs = kNetworkLookMs;
    std::function<void(plat::DWORD ms)> onReceive;  // called on the worker before each receive
  };

  // host and clock must outlive the client.
  CXmppClient(IPushHost& host, plat::Clock& clock, Waits waits);
  CXmppClient(IPushHost& host, plat::Clock& clock) : CXmppClient(host, clock, Waits{}) {}
  ~CXmppClient();  // Close(plat::Thread::kDestroyWaitMs)
  CXmppClient(const CXmppClient&) = delete;
  CXmppClient& operator=(const CXmppClient&) = delete;

  // Before Open, on the thread that starts the client.
  void SetUser(const std::wstring& user) { m_strUser = user; }
  void SetLoginInfo(const ThirdPartyAasLoginRsp& info) { m_loginInfo = info; }
  // One connect attempt over the server list; true when a server accepted the connection.
  bool Connect();
  // Starts the worker unless one runs.
  void Open();
  // Ends the worker's waits, stops it within ms and closes the connection; the client can
  // then be set up and opened again. True when the worker ended in time (or none ran).
  bool Close(plat::DWORD ms);

  // The texts of the protocol, sent on the connection (worker thread).
  bool SendStreamHeader();
  bool SendAuth();
  bool SendPing();
  void SendStreamEnd();

  // The server entries of the latest connect attempt.
  const std::vector<PushEndpoint>& Servers() const { return m_vecServers; }

 private:
  // Waits ms on the worker (cut short by Close: true then) or, before Open, on the clock.
  bool Pause(plat::DWORD ms);
  bool ConnectAttempt();
  std::int64_t Now();
  void Disconnect(const wchar_t* why);

  // The worker's pass (CXmppClientRun.cpp).
  bool Run(WorkerThread& worker);
  void Greet();
  void OnData(const std::string& block);
  void Handle(const StreamItem& item);
  void OnStanza(const StreamItem& item);
  void OnMessage(const StreamItem& item);
  // How long this pass waits on the socket, and whether that wait lasts until the next
  // quiet step is due (then no pause follows it).
  plat::DWORD ReceiveWaitMs(bool* untilDue);
  void OnQuiet(bool waitedUntilDue);

  IPushHost& m_host;
  plat::Clock& m_clock;
  const Waits m_waits;
  PushSettings m_settings;
  std::unique_ptr<WorkerThread> m_pWorker;
  WorkerThread* m_pRunning = nullptr;  // set by the worker's passes: Pause sleeps on it
  XmppSocket m_socket;
  StreamParser m_parser;
  bool m_bConnected = false;
  bool m_bStreamOpen = false;
  bool m_bAuthed = false;
  bool m_bHeaderSent = false;  // the header went out on this connection
  bool m_bAuthSent = false;    // the auth element went out and waits for its answer
  bool m_bQuietPass = false;   // the last pass received nothing: the next begins at once
  int m_nPingId = 1;
  std::int64_t m_nInterval = kFirstIntervalSeconds;
  std::int64_t m_nLastHeard = 0;  // seconds on the clock's monotonic scale
  std::vector<PushEndpoint> m_vecServers;
  ThirdPartyAasLoginRsp m_loginInfo;
  std::wstring m_strUser;
};
