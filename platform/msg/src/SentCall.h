#pragma once

#include "plat/Event.h"
#include "plat/msg/Messages.h"

namespace plat {

// A message sent across threads, shared by the waiting sender and the owner's queue.
// The owner thread (or whoever drops it) completes it exactly once, unless the sender took
// it back from the queue before the owner took it (it then never runs); the sender reads
// the outcome only after `done` is set.
struct SentCall {
  enum class Kind { Message, Destroy };

  SentCall(Kind callKind, HWND target, UINT msg = 0, WPARAM wp = 0, LPARAM lp = 0)
      : kind(callKind), hwnd(target), message(msg), wParam(wp), lParam(lp) {}

  void Complete(bool wasHandled, LRESULT value) {
    handled = wasHandled;
    result = value;
    done.Set();
  }

  const Kind kind;
  const HWND hwnd;
  const UINT message;
  const WPARAM wParam;
  const LPARAM lParam;
  bool handled = false;
  LRESULT result = 0;
  Event done{Event::Mode::Manual};
};

}  // namespace plat
