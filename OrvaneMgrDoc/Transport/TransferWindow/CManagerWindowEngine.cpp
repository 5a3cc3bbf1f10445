/*
 * Forwards the transfer window's requests to the transfer manager, turning its output parameters
 * into return values and holding nothing but the reference to it.
 */
#include "Transport/TransferWindow/CManagerWindowEngine.h"

#include <algorithm>
#include <limits>

#include "Transport/TransportManager/CTransportManager.h"

bool CManagerWindowEngine::Init() { return manager_.IsInitialized() || manager_.Init(); }

void CManagerWindowEngine::SetTrayTipWindow(plat::HWND window) { manager_.SetTrayTipWindow(window); }

int CManagerWindowEngine::RefreshTaskCount() { return manager_.RefreshTaskCount(); }

std::wstring CManagerWindowEngine::GetTotalSpeedText() {
  std::wstring text;
  manager_.GetTotalSpeedText(text);
  return text;
}

// 0 is the answer if the manager leaves the value untouched. The largest DWORD, 4294967295, is cut
// to 2147483647; cast straight to int it would turn into -1.
int CManagerWindowEngine::GetLeftTime() {
  plat::DWORD seconds = 0;
  manager_.GetLeftTime(seconds);
  // The manager saturates an endless wait at the largest DWORD: keep it positive.
  return static_cast<int>(std::min<plat::DWORD>(seconds, std::numeric_limits<int>::max()));
}

// Filled into a local vector and returned by value, so each caller owns the list it gets.
std::vector<TaskItemRecord> CManagerWindowEngine::CopyUnfinishedItems() {
  std::vector<TaskItemRecord> items;
  manager_.CopyUnfinishedItems(items);
  return items;
}

std::vector<TaskItemRecord> CManagerWindowEngine::CopyFinishedItems() {
  std::vector<TaskItemRecord> items;
  manager_.CopyFinishedItems(items);
  return items;
}

// The answer is true in every case: nothing the manager may report is looked at here.
bool CManagerWindowEngine::WatchTables(std::shared_ptr<plat::Event> changed) {
  manager_.WatchTables(std::move(changed));
  return true;
}

void CManagerWindowEngine::PauseTaskItem(const TaskItemRecord& item, bool all) { manager_.PauseTaskItem(item, all); }

void CManagerWindowEngine::ResumeTaskItem(const TaskItemRecord& item, bool all) { manager_.ResumeTaskItem(item, all); }

void CManagerWindowEngine::DelTaskItem(const TaskItemRecord& item) { manager_.DelTaskItem(item); }

void CManagerWindowEngine::RetryTaskItem(int taskItemId) { manager_.RetryTaskItem(taskItemId); }

void CManagerWindowEngine::RetryUnansweredItems() { manager_.RetryUnansweredItems(); }

void CManagerWindowEngine::ClearFinishedItems() { manager_.ClearFinishedItems(); }
