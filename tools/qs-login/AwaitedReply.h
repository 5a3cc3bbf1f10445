#pragma once

#include <mutex>

#include "plat/Clock.h"
#include "plat/Event.h"

// The reply of an asynchronous export, awaited by the command that asked for it. Deliver is
// the callback handed to the export (it runs on an HTTP engine thread); Wait blocks the
// asking thread on plat::ProcessClock. One request of a record kind at a time per process.
template <class Record>
class AwaitedReply {
 public:
  static void Deliver(int result, const Record& record) {
    State& state = Slot();
    {
      std::lock_guard<std::mutex> guard(state.lock);
      state.result = result;
      state.record = record;
    }
    state.arrived.Set();
  }

  // The reply's result, its record copied into *record; -1 when none came within ms.
  static int Wait(plat::DWORD ms, Record* record) {
    State& state = Slot();
    if (!plat::ProcessClock().Wait(state.arrived, ms)) return -1;
    std::lock_guard<std::mutex> guard(state.lock);
    *record = state.record;
    return state.result;
  }

 private:
  struct State {
    std::mutex lock;
    plat::Event arrived;
    int result = 0;
    Record record;
  };

  static State& Slot() {
    static State state;
    return state;
  }
};
