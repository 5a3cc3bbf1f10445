#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/UniqueFd.h"
#include "plat/WinTypes.h"

namespace plat {

namespace detail {
struct SharedEvent;
}

// An event shared by the processes of one user under a name, as a Win32 named event is
// (the uninstaller's quit request, the installer's progress events). An auto-reset event
// releases one waiter per Set and resets itself; a manual-reset event stays set until Reset.
//
// The event is a POSIX shared-memory object (SharedMemoryName; mode 0600; one that another
// user owns or others can open is refused with ERROR_ACCESS_DENIED). Its name holds the
// user and a tag of RuntimeDir(), so events are shared by the processes that share a
// runtime folder, as named mutexes and local channels are. It
// holds a robust process-shared mutex, the state, and a word that waiters sleep on with a
// futex; a waiter that is killed while it waits leaves nothing behind that could hold up a
// later Set. Names are encoded as for NamedMutex.
//
// Lifetime: the object is removed when the last open handle closes. A process that dies
// with a handle open is still counted, so the object then stays until the user's session
// ends (the shared-memory folder is cleared at log-out or reboot); it keeps working, only
// the state it had is kept too. A creator killed in the few instructions between creating
// the object and initialising it leaves a name that fails with ERROR_TIMEOUT until then.
//
// Wait does not serve messages sent to the calling thread; do not wait on a GUI thread.
class ORVANE_EXPORT NamedEvent {
 public:
  NamedEvent() = default;
  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  // As CreateEvent: ERROR_SUCCESS when created, ERROR_ALREADY_EXISTS when the name was in
  // use (the handle is open and manualReset and initiallySet are ignored). Other codes
  // leave the handle closed.
  DWORD Create(std::string_view name, bool manualReset, bool initiallySet);
  // The shared-memory object that serves a name: "/orvane-<uid>-<runtime tag>-event-<encoded
  // name>"; empty when the name is empty or too long.
  static std::string SharedMemoryName(std::string_view name);
  // Opens an event some handle holds open: ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND.
  DWORD Open(std::string_view name);
  bool IsOpen() const { return shared_ != nullptr; }
  void Close();

  bool Set();
  bool Reset();
  // WAIT_OBJECT_0 when signalled (an auto-reset event is consumed), WAIT_TIMEOUT when ms
  // passed first (measured on CLOCK_MONOTONIC) or the handle was interrupted, WAIT_FAILED
  // when closed.
  DWORD Wait(DWORD ms = INFINITE);
  // Ends the waits of this handle, the one under way and every later one, at once with
  // WAIT_TIMEOUT, so that a thread waiting without a time-out can be stopped. Waiters of
  // other handles wake and wait on. Any thread; the state of the event is left alone.
  void Interrupt();

 private:
  DWORD Initialise(UniqueFd fd, const std::string& shmName, bool manualReset, bool initiallySet);
  DWORD AttachExisting(const std::string& shmName);
  bool TakeSignal();

  detail::SharedEvent* shared_ = nullptr;
  std::string shmName_;
  std::atomic<bool> interrupted_{false};
};

}  // namespace plat
