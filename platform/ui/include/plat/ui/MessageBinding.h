#pragma once

#include <functional>

#include "plat/Export.h"
#include "plat/WinTypes.h"
#include "plat/msg/MessagePump.h"

namespace plat::ui {

// Binds plat::msg to Qt's event loop on the GUI thread (the thread of the QApplication):
// installs the thread's waker so that whatever is queued for the thread's windows (posts,
// sends from other threads, timers, WM_QUIT) makes Qt run ProcessPendingMessages. Every Qt
// loop on the thread serves it, the nested loops of modal runs, menus and Qt dialogs
// included. WM_QUIT ends Qt's loops with its exit code (QCoreApplication::exit).
//
// One binding per process. Construct and destroy on the QApplication's thread, after the
// QApplication and before it goes. Not bound while the GUI thread is blocked outside a Qt
// loop, except that plat::Event waits keep serving sent messages as on every thread.
class ORVANE_EXPORT MessageBinding {
 public:
  MessageBinding();
  ~MessageBinding();
  MessageBinding(const MessageBinding&) = delete;
  MessageBinding& operator=(const MessageBinding&) = delete;

  // False when constructed off the QApplication's thread, without a QApplication, or while
  // another binding exists; such a binding does nothing.
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

// Makes the GUI thread's Qt loop look at its queue again. A loop nested in the delivery of a
// queued event (a modal run started by a posted message, say) otherwise waits for the next
// new event before it delivers what was queued behind that one. Call where such a loop
// begins. Any thread.
ORVANE_EXPORT void WakeEventLoop();

// True on the thread of the active binding.
ORVANE_EXPORT bool IsGuiThread();

// The GUI thread's serial (GetCurrentThreadSerial there), which PostThreadMessage takes; 0
// when no binding is active. Any thread.
ORVANE_EXPORT DWORD GuiThreadSerial();

// Installs, on the GUI thread, the receiver of the messages posted to the GUI thread without
// window (PostThreadMessage to GuiThreadSerial()), as a thread's GetMessage loop would get
// them: in their order among the posted messages, from whichever Qt loop runs (modal runs
// included). Empty removes it; without one they are dropped and the message log says so.
// The handler lives as long as it is installed or the binding ends.
ORVANE_EXPORT void SetThreadMessageHandler(ThreadMessageHandler handler);

// Runs fn on the GUI thread and returns after it ran; on the GUI thread a direct call. The
// caller blocks meanwhile and keeps serving messages sent to its own thread, so fn may send
// to the caller's windows. FALSE (fn not run) when no binding is active.
ORVANE_EXPORT BOOL CallOnGuiThread(const std::function<void()>& fn);

}  // namespace plat::ui
