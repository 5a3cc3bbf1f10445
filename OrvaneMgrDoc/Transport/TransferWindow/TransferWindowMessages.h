#pragma once

#include <map>

#include "Transport/Records/TaskRecords.h"
#include "plat/WinTypes.h"

// Sent by the refresh threads to the lists, in the order reset, rows.
inline constexpr plat::UINT WM_TASKLIST_SET_RUNNING = 0x483;   // vector*, ExpandedItems*
inline constexpr plat::UINT WM_TASKLIST_SET_FINISHED = 0x484;  // vector*, 0
inline constexpr plat::UINT WM_TASKLIST_RESET = 0x485;
// Posted by the refresh threads to the window after each pass.
inline constexpr plat::UINT WM_TRANS_RUNNING_CHANGED = 0x486;
inline constexpr plat::UINT WM_TRANS_FINISHED_CHANGED = 0x487;
// Posted by an action's worker to the window when it has ended.
inline constexpr plat::UINT WM_TRANS_WORKER_DONE = 0x488;
// Sent by the lists' command objects: command code, row index or element record.
inline constexpr plat::UINT WM_TASKVIEW_COMMAND = 0x720;
inline constexpr plat::UINT WM_TASKVIEW2_COMMAND = 0x784;
// Scroll actions for a list: 0 up 100, 1 down 100, 2 up 330, 3 down 330, 4 to lParam,
// 5 remember lParam only.
inline constexpr plat::UINT WM_TASKLIST_SCROLL = 0x7ED;

// Failed folder items whose failed files the running list shows, by TaskItemId.
using ExpandedItems = std::map<int, TaskItemRecord>;

// Command codes of the lists.
enum TaskViewCommandCode {
  TVC_CLICK_END = -1,
  TVC_COLLAPSE = 0,
  TVC_EXPAND = 1,
  TVC_START = 2,
  TVC_PAUSE = 3,
  TVC_DELETE = 4,
  TVC_OPEN = 5,
  TVC_OPEN_ELEMENT = 6,  // lParam: the failed TaskElementRecord, valid during the send
  TVC_OPEN_OTHER_SIDE = 7,
};
