/*
 * Works a started session's queue in one polling loop: each tick takes a pending stop signal, and
 * about once a second the items at work are printed and the loop checks whether anything is left.
 * Both ways out of the loop stop the engine before the outcome is read and printed. The ids that
 * the progress lines gather in seen_ tell the outcome which items to look up again.
 */
#include "QueueRun.h"

#include <vector>

#include "ItemLines.h"
#include "StopSignals.h"
#include "TransferSession.h"
#include "Transport/TransportManager/CTransportManager.h"

namespace {

constexpr plat::DWORD kTickMs = 100;
constexpr std::uint64_t kProgressMs = 1000;

bool IsFailed(int state) { return state == TASK_STATE_FAILED_RETRY || state == TASK_STATE_FAILED; }

bool AtWork(int state) {
  return state == TASK_STATE_WAITING || state == TASK_STATE_RUNNING || state == TASK_STATE_ANALYSING;
}

}  // namespace

QueueRun::QueueRun(TransferSession& session, StopSignals& signals, std::ostream& out)
    : session_(session), signals_(signals), out_(out) {}

int QueueRun::Work() {
  plat::Clock& clock = session_.Clock();
  std::uint64_t nextLine = clock.TickCount64();
  int signal = 0;
  for (;;) {
    signal = signals_.Take();
    if (signal != 0) break;
    if (clock.TickCount64() >= nextLine) {
      // Counts on from the planned time, not the present one: after a delay of 2500 ms the overdue
      // lines follow on successive ticks.
      nextLine += kProgressMs;
      const bool idle = PrintProgress();
      // The count also wakes the event thread's totals; an automatic retry is waited for.
      if (idle && session_.Manager().RefreshTaskCount() == 0 && !session_.Manager().RetryPending()) break;
    }
    clock.Sleep(kTickMs);
  }
  session_.Stop();
  const bool finished = PrintOutcome();
  if (signal != 0) return kSignalBase + signal;
  return finished ? 0 : kItemFailed;
}

bool QueueRun::PrintProgress() {
  std::vector<TaskItemRecord> items;
  session_.Manager().CopyUnfinishedItems(items);
  bool idle = true;
  for (const TaskItemRecord& item : items) {
    if (!AtWork(item.State)) continue;
    idle = false;
    seen_.insert(item.TaskItemId);
    out_ << ItemLine(ItemView::Of(item));
  }
  out_ << std::flush;
  return idle;
}

bool QueueRun::PrintOutcome() {
  std::vector<TaskItemRecord> items;
  session_.Manager().CopyUnfinishedItems(items);
  for (const TaskItemRecord& item : items) {
    // An item that failed before this run, or between two progress lines, enters the set only
    // here.
    if (IsFailed(item.State)) seen_.insert(item.TaskItemId);
  }
  bool finished = true;
  for (int id : seen_) {
    TaskItemRecord item;
    // An item the session has no record of any more does not count against the result.
    if (!session_.FindItem(id, &item)) continue;
    finished = finished && item.State == TASK_STATE_DONE;
    out_ << ItemLine(ItemView::Of(item));
    for (const auto& [key, element] : item.FailedElements) {
      out_ << FailureLine({element.ElementPath + element.ElementName, element.FailDescription});
    }
  }
  out_ << std::flush;
  return finished;
}
