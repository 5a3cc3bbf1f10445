/*
 * Plain data for one transfer task; a fresh record starts in state TASK_STATE_NEW (8) with
 * priority 6 and zero sizes and times.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Database/TaskState.h"

// One row of T_TASK_ITEM.
struct tagTaskItemInfo {
  int TASK_ITEM_ID = 0;
  std::wstring TASK_NAME;
  std::wstring DES_PATH;
  std::wstring SHAREPATH;
  std::int64_t TOTAL_SIZE = 0;
  std::int64_t COMPLETED_SIZE = 0;
  std::wstring SPEED;
  int TASK_STATE = TASK_STATE_NEW;
  int TASK_PRIORITY = 6;
  int UPLOAD = 0;
  int IS_DIRECTORY = 0;
  std::int64_t BEGIN_TIME = 0;
  std::int64_t END_TIME = 0;
  int CONFICT = 0;
};
