#pragma once

#include <string>

#include "Cache/Manager/CTaskItem.h"
#include "server/src/share/ShareRecords.h"

class IShareListService;

// Leaves received shares: one LeaveShare call for every folder and file of leaveReq, made
// synchronously on the cache's edit worker. Without ids or without account no call is made
// and the task reports 0. A failure keeps its status and the text below.
// Life: filled by the share cache, queued, executed once, then applied and destroyed by the
// cache thread (after Done()). service must outlive the task.
class CLeaveShare final : public CTaskItem {
 public:
  explicit CLeaveShare(IShareListService& service) : service_(service) {}

  TaskExecResult Execute(ICatalogEditService& unused) override;

  tagLeaveShareReq leaveReq;
  std::wstring resultText;  // empty unless the call failed; read after Done()

 private:
  IShareListService& service_;
};

// The text of a failed share task: its message followed by the status in decimal.
std::wstring ShareTaskErrorText(const wchar_t* message, int status);
