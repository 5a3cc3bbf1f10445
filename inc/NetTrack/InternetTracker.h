#pragma once

#include <atomic>

#include "plat/Event.h"
#include "plat/Export.h"
#include "plat/WinTypes.h"

// The process-wide answer to whether the service can be reached now, and an event set when
// the answer changes. While tracking runs, one tracker thread watches the network
// configuration (interfaces, addresses, default routes), checks reachability a little after
// each change and then every "NetTrackTimer" seconds, and publishes the answer in
// s_isNetWork. All members are static and may be called from any thread.
class ORVANE_EXPORT IInetTracker {
 public:
  // 1 when tracking runs (also when it ran already: one thread), 0 when it could not start;
  // a failed start leaves nothing behind.
  static int StartNetTrack();
  // Stops the tracker thread, waiting up to 500 ms for it; a thread still in a probe request
  // then ends on its own and publishes nothing more. s_isNetWork reads 1 afterwards; the
  // attached event stays attached.
  static void ShutDownNetTrack();

  // Attaches event (null: none) in place of the one attached before, resetting it; it is set
  // on each change of s_isNetWork. The event is not owned: keep it alive until it is
  // detached (DeAttach or a later Attach); once either returns it is never touched again.
  // Returns 0.
  static plat::DWORD Attach(plat::Event* event);
  static void DeAttach();

  // The server list: while it is empty, every check answers reachable. A null name changes
  // nothing.
  static void SetServer(const wchar_t* server);
  static void Reset(const wchar_t* server);  // empties the list, then adds server
  static void Clear();

  // 1 while the service counts as reachable, 0 when not; 1 while tracking is stopped.
  static std::atomic<int> s_isNetWork;
  // 1 when the last check found the machine connected but the service not reachable.
  static std::atomic<int> s_isLimited;
};
