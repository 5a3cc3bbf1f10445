#pragma once

#include "Database/CSqliteTool.h"
#include "Database/ITaskItemT.h"

// T_TASK_ITEM on the store's connection: columns TASK_ITEM_ID, TASK_NAME, DES_PATH,
// TOTAL_SIZE, COMPLETED_SIZE, SPEED, TASK_STATE, TASK_PRIORITY, UPLOAD, IS_DIRECTORY,
// BEGIN_TIME, END_TIME, CONFICT, SHAREPATH, in this order (rows are read by position).
// Sizes stored from -4294967296 to -1 read as their lower 32 bits; times read as their lower
// 32 bits. Any thread (see CSqliteTool).
class CTaskItemT : public ITaskItemT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool Insert(const tagTaskItemInfo& info) override;
  bool GetAll(std::vector<tagTaskItemInfo>& list) override;
  bool Update(const tagTaskItemInfo& info) override;
  bool GetByState(std::vector<tagTaskItemInfo>& list, tagTaskItemInfo& info) override;
  bool GetById(tagTaskItemInfo& info) override;
  bool DeleteAll() override;
  bool GetMaxId(tagTaskItemInfo& info) override;
  bool GetFinished(std::vector<tagTaskItemInfo>& list) override;
  bool DeleteFinished() override;
  bool UpdateState(const int& itemId, const int& state) override;
  bool Delete(const int& itemId) override;
  bool PauseRunning() override;
  bool FindActiveDirDownload(tagTaskItemInfo& info) override;
};
