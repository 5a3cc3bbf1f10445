#pragma once

#include <cstdint>
#include <string>

#include "Database/TaskState.h"

// One row of T_TASK_ELEMENT. ID is never read from the table (reads leave it as it was).
struct tagTaskElementInfo {
  int ID = 0;
  int TASK_ITEM_ID = 0;
  std::wstring ELEMENT_ID;
  std::wstring PARENT_ID;
  std::wstring ELEMENT_NAME;
  std::wstring ELEMENT_PATH;
  std::int64_t TOTAL_SIZE = 0;
  std::int64_t COMPLETED_SIZE = 0;
  std::wstring SPEED;
  int TASK_STATE = TASK_STATE_NEW;
  int TASK_PRIORITY = 6;
  int UPLOAD = 0;
  std::wstring FAIL_DESCRIPTION;
  int IS_DIRECTORY = 0;
  std::int64_t BEGIN_TIME = 0;
  std::int64_t END_TIME = 0;
  std::wstring TASK_ID;
  int TRYTIMES = 0;
  std::wstring MODIFYTIME;
  std::wstring MD5;
  std::wstring TASKURL;
  std::wstring SHAREPATH;
  int TASKINDEX = 0;
  int CONFICT = 0;
  int TOPSPEED = 0;
};
