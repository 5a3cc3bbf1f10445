#pragma once

#include <cstdint>
#include <ostream>
#include <set>

class StopSignals;
class TransferSession;

// The run command: works a started session's queue until no item waits, runs or is being
// listed (nor waits for an automatic retry), or until a stop signal came. Each second it
// prints the line of every item that waits, runs or is listed; at the end the lines of the
// items it saw and of every item left failed, each failed one with its failures.
class QueueRun {
 public:
  static constexpr int kItemFailed = 3;
  static constexpr int kSignalBase = 128;

  QueueRun(TransferSession& session, StopSignals& signals, std::ostream& out);

  // Works the queue and stops the engine; the exit status: 0 when every item seen finished
  // and none is left failed, kItemFailed otherwise, kSignalBase + the signal when a stop
  // signal ended it.
  int Work();

 private:
  // Prints the lines of the items at work; true when none is left.
  bool PrintProgress();
  // Prints the lines of the items seen and of the failed ones; true when all finished.
  bool PrintOutcome();

  TransferSession& session_;
  StopSignals& signals_;
  std::ostream& out_;
  std::set<int> seen_;
};
