#pragma once

// SIGINT and SIGTERM held back from the whole process, to be taken by polling: made in
// main before any other thread (threads inherit the mask of the thread that makes them).
// The mask stays until the process ends; a stop signal that nobody takes is dropped then.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The stop signal that arrived, taken; 0 when none did. Does not wait.
  int Take();
};
