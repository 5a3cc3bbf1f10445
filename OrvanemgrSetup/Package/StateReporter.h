#pragma once

#include <cstdint>
#include <string>

#include "plat/NamedEvent.h"

// The setup package's side of the progress hand-shake with the install engine
// (Contract/SetupContract.h): before each state it waits for the face event (bounded: with
// no installer the package goes on alone), writes the state section whole, then sets the
// package event. A package that made the face event itself runs without an installer and
// waits for nobody; one whose wait timed out goes on without waiting again. One thread.
class StateReporter {
 public:
  StateReporter() = default;
  StateReporter(const StateReporter&) = delete;
  StateReporter& operator=(const StateReporter&) = delete;

  // Creates or opens both events with the contract's initial states; false when either
  // cannot be had (states are then still written, without the hand-shake).
  bool Open();
  // Writes one state; false when the state file could not be written.
  bool Report(const std::wstring& text, std::int64_t pos, std::int64_t max, int state);

 private:
  plat::NamedEvent face_;
  plat::NamedEvent package_;
  bool waitForFace_ = false;
};
