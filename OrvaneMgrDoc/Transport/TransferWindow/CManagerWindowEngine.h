#pragma once

#include "Transport/TransferWindow/ITransferWindowEngine.h"

class CTransportManager;

// The transfer manager as the transfer window sees it. Any thread, as the manager.
class CManagerWindowEngine final : public ITransferWindowEngine {
 public:
  // The manager must outlive this object.
  explicit CManagerWindowEngine(CTransportManager& manager) : manager_(manager) {}

  // The module sets the manager up before the window exists: a manager already set up is
  // taken as it is.
  bool Init() override;
  void SetTrayTipWindow(plat::HWND window) override;
  int RefreshTaskCount() override;
  std::wstring GetTotalSpeedText() override;
  int GetLeftTime() override;
  std::vector<TaskItemRecord> CopyUnfinishedItems() override;
  std::vector<TaskItemRecord> CopyFinishedItems() override;
  bool WatchTables(std::shared_ptr<plat::Event> changed) override;
  void PauseTaskItem(const TaskItemRecord& item, bool all) override;
  void ResumeTaskItem(const TaskItemRecord& item, bool all) override;
  void DelTaskItem(const TaskItemRecord& item) override;
  void RetryTaskItem(int taskItemId) override;
  void RetryUnansweredItems() override;
  void ClearFinishedItems() override;

 private:
  CTransportManager& manager_;
};
