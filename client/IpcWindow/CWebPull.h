#pragma once

#include <string>

#include "IpcWindow/IIpcHost.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/LocalServer.h"

class CLog;

// The web hand-over's client side in the running client: serves the local channel
// webwire::kRequestChannel, where a page's request (sent by the browser side) is checked
// and posted to the current top dialog, and its result code answered.
//
// Requests are served one at a time on the channel's thread, which waits for the UI lock
// (kLockSteps of kLockStepMs) and the web gate (kGateWaitMs) through the clock, so that a
// request that cannot be taken is answered 20004 and never holds later ones back for good;
// Stop ends those waits (20004 too) before it stops the channel. The host's web members
// are called on that thread.
class CWebPull {
 public:
  static constexpr plat::DWORD kLockStepMs = 500;
  static constexpr int kLockSteps = 20;
  static constexpr plat::DWORD kGateWaitMs = 30000;

  explicit CWebPull(IIpcHost& host);
  CWebPull(IIpcHost& host, CLog& log, plat::Clock& clock);
  ~CWebPull();  // Stop()
  CWebPull(const CWebPull&) = delete;
  CWebPull& operator=(const CWebPull&) = delete;

  // Starts serving the channel; false (logged) when it cannot, and the client goes on
  // without web hand-over. On true the application starts the file-manager view's timer
  // 1500 (500 ms).
  bool InitWebPullFun();
  // The file-manager view is ready (code 1141): requests held back go on, and later ones
  // are not held. Until then a request waits at most kGateWaitMs. Any thread.
  void OpenGate() { gate_.Set(); }
  // Bounded (LocalServer::kStopWaitMs). Any thread but the channel's.
  void Stop();

  // One request of length bytes of UTF-16LE text → the page's code. Channel's thread.
  int WebPullMsgCallBack(const void* data, long length);

 private:
  bool WaitForUnlock();
  bool WaitForGate();

  IIpcHost& host_;
  CLog& log_;
  plat::Clock& clock_;
  plat::Event gate_{plat::Event::Mode::Manual};
  plat::Event stopping_{plat::Event::Mode::Manual};
  plat::LocalServer server_;
};
