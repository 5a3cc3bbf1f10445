#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "IpcWindow/IIpcHost.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "IpcWindow/WebPlugObject.h"

class CLog;

// The web hand-over's client side in the running client: PlugInterface serves the loopback
// link, where a page's request (sent by the browser side) is checked and posted to the
// current top dialog, and its result code answered.
//
// The link calls back on its connection threads; requests are handled one at a time (the
// callback lock), each waiting for the UI lock (kLockSteps of kLockStepMs) and the web gate
// (kGateWaitMs) through the clock, so that a request that cannot be taken is answered
// 20004 and never holds later ones back for good; Stop ends those waits (20004 too) before
// it stops the link. The host's web members are called on those threads.
//
// A download that a page of unknown origin asked for (its text marked, AskUserMark.h) is
// posted only when the user agrees: the user is asked on the GUI thread (one question at a
// time; another such download meanwhile is answered 20004) while its connection thread
// waits for the answer outside the callback lock, for as long as the user takes or until
// Stop. Declined or closed: 20004, nothing posted.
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

  // Starts serving the link; false (logged) when it cannot, and the client goes on without
  // web hand-over. On true the application starts the file-manager view's timer
  // 1500 (500 ms).
  bool InitWebPullFun();
  // The file-manager view is ready (code 1141): requests held back go on, and later ones
  // are not held. Until then a request waits at most kGateWaitMs. Any thread.
  void OpenGate() { gate_.Set(); }
  // Bounded (the link's stop wait). Any thread but the link's.
  void Stop();

  // One request of length bytes of UTF-16LE text → the page's code. The link's threads.
  int WebPullMsgCallBack(const void* data, long length);

 private:
  static int CallBack(const void* data, int length, void* context);
  // The request's code; a download the user must agree to is left in *asked, unposted.
  int HandleRequest(const void* data, long length, std::unique_ptr<std::wstring>* asked);
  int PostWhenAgreed(std::unique_ptr<std::wstring> xml);

  bool WaitForUnlock();
  bool WaitForGate();

  IIpcHost& host_;
  CLog& log_;
  plat::Clock& clock_;
  plat::Event gate_{plat::Event::Mode::Manual};
  plat::Event stopping_{plat::Event::Mode::Manual};
  std::mutex callbackLock_;  // one request at a time; taken alone
  std::atomic<bool> asking_{false};
  WebPlugObject plug_;       // GUI thread
};
