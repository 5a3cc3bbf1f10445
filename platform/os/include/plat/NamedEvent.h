#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {

namespace detail {
class LockFile;
struct SharedEvent;
}

// An event shared by the processes of one user under a name, as a Win32 named event is
// (the uninstaller's quit request, the installer's progress events). An auto-reset event
// releases one waiter per Set and resets itself; a manual-reset event stays set until Reset.
//
// The event is a file of RuntimeDir() (FilePath; mode 0600; see RuntimeObjects.h), so it is
// shared by the processes that share a runtime folder, as named mutexes and local channels
// are, and another user can neither plant nor pre-empt it. Every handle maps it and holds it
// with a shared flock. It holds a robust process-shared mutex, the state, and a word that
// waiters sleep on with a futex; a waiter that is killed while it waits leaves nothing
// behind that could hold up a later Set, and a setter killed inside Set has either set the
// event and woken every waiter or left it unset. Names are encoded as for NamedMutex.
//
// Lifetime: the last handle to close removes the file. A file that no handle holds any more
// (its processes were killed) is a leftover: the next Create starts afresh in its place,
// Open does not find it, and RemoveRuntimeLeftovers removes it.
//
// Wait does not serve messages sent to the calling thread; do not wait on a GUI thread.
class ORVANE_EXPORT NamedEvent {
 public:
  NamedEvent();
  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  // As CreateEvent: ERROR_SUCCESS when created, ERROR_ALREADY_EXISTS when the name was in
  // use (the handle is open and manualReset and initiallySet are ignored). Other codes
  // leave the handle closed.
  DWORD Create(std::string_view name, bool manualReset, bool initiallySet);
  // The file that serves a name: RuntimeObjectPath(name, "event"); empty when the name is
  // empty or too long.
  static std::string FilePath(std::string_view name);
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
  DWORD Attach(std::string_view name, bool create, bool manualReset, bool initiallySet);
  bool TakeSignal();

  std::unique_ptr<detail::LockFile> file_;
  std::string folder_;
  detail::SharedEvent* shared_ = nullptr;
  std::atomic<bool> interrupted_{false};
};

}  // namespace plat
