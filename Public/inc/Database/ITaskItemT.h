#pragma once

#include <vector>

#include "Database/TaskItemInfo.h"

// The operations of T_TASK_ITEM, in slot order. Results: writes are true when the one
// statement ran (also when it matched no row); list reads append (never clear) and are true
// when read to the end; single-row reads take their filter from the record, leave it holding
// the last matching row and are true when a row matched. Any thread.
class ITaskItemT {
 public:
  virtual ~ITaskItemT() = default;

  virtual bool CreateTable() = 0;
  virtual bool Insert(const tagTaskItemInfo& info) = 0;
  virtual bool GetAll(std::vector<tagTaskItemInfo>& list) = 0;
  virtual bool Update(const tagTaskItemInfo& info) = 0;
  // Rows in info.TASK_STATE; info ends as the last row read.
  virtual bool GetByState(std::vector<tagTaskItemInfo>& list, tagTaskItemInfo& info) = 0;
  virtual bool GetById(tagTaskItemInfo& info) = 0;
  virtual bool DeleteAll() = 0;
  // The highest TASK_ITEM_ID (0 for none) into info.TASK_ITEM_ID; false, info untouched, when
  // the table cannot be read.
  virtual bool GetMaxId(tagTaskItemInfo& info) = 0;
  // The 100 done items with the latest END_TIME, latest first.
  virtual bool GetFinished(std::vector<tagTaskItemInfo>& list) = 0;
  virtual bool DeleteFinished() = 0;
  virtual bool UpdateState(const int& itemId, const int& state) = 0;
  virtual bool Delete(const int& itemId) = 0;
  // Waiting and running items become paused.
  virtual bool PauseRunning() = 0;
  // An unfinished (0, 1, 2, 7) folder download whose TASK_NAME equals info.TASK_NAME.
  virtual bool FindActiveDirDownload(tagTaskItemInfo& info) = 0;
};
