#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Transport/Records/TaskRecords.h"
#include "plat/Event.h"
#include "plat/WinTypes.h"

// What the transfer window asks of the transfer manager. Any thread: the refresh threads
// copy the tables, short-lived workers run the user's actions, the window's thread reads
// the summary; the manager does its own locking, and none of these calls may wait for the
// window's thread.
class ITransferWindowEngine {
 public:
  virtual ~ITransferWindowEngine() = default;

  // Sets the manager up once; false when it was refused or failed.
  virtual bool Init() = 0;
  // The window told of finished downloads (WM_TMGR_TRANSFER_DONE); null for none.
  virtual void SetTrayTipWindow(plat::HWND window) = 0;

  // Waiting plus running items.
  virtual int RefreshTaskCount() = 0;
  // The summed speed of the running items as shown ("0B/S" when nothing moves).
  virtual std::wstring GetTotalSpeedText() = 0;
  // Seconds the running items still need.
  virtual int GetLeftTime() = 0;
  // Copies of the unfinished items, and of the finished ones oldest first.
  virtual std::vector<TaskItemRecord> CopyUnfinishedItems() = 0;
  virtual std::vector<TaskItemRecord> CopyFinishedItems() = 0;
  // From now on changed is set whenever the unfinished or the finished items change; false
  // when the engine cannot tell, and the window then looks every refresh period.
  virtual bool WatchTables(std::shared_ptr<plat::Event> /*changed*/) { return false; }

  // The user's actions; all is set only for pause-all and start-all, with an empty item.
  virtual void PauseTaskItem(const TaskItemRecord& item, bool all) = 0;
  virtual void ResumeTaskItem(const TaskItemRecord& item, bool all) = 0;
  virtual void DelTaskItem(const TaskItemRecord& item) = 0;
  virtual void RetryTaskItem(int taskItemId) = 0;
  // Retries the items that failed for want of the service, once it answers again.
  virtual void RetryUnansweredItems() {}
  // Empties the finished list and deletes the done rows from the user's store.
  virtual void ClearFinishedItems() = 0;
};
