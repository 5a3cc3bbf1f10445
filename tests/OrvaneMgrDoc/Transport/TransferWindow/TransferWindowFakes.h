#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Transport/TransferWindow/ITransferTipWindows.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "plat/ui/Image.h"

namespace support {

// The manager as the window sees it: tables the test fills, and a record of the actions
// ("pause 3", "pause all", "resume 3", "resume all", "del 3", "retry 3", "clear"). Any
// thread.
class FakeWindowEngine final : public ITransferWindowEngine {
 public:
  // From now on WatchTables takes the window's events and the two setters set them, as the
  // manager does on every change of its tables; before the window starts its refresh.
  void TellChanges() { tellsChanges_ = true; }
  void SetUnfinished(std::vector<TaskItemRecord> items);
  void SetFinished(std::vector<TaskItemRecord> items);
  // -1: waiting plus running items of the unfinished table.
  void SetTaskCount(int count);
  void SetSummary(std::wstring speed, int leftSeconds);
  std::vector<std::string> Calls();
  int Inits();
  plat::HWND TrayTip();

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
  void ClearFinishedItems() override;

 private:
  void Record(const std::string& call);
  void TablesChanged();

  std::mutex lock_;
  std::vector<TaskItemRecord> unfinished_;
  std::vector<TaskItemRecord> finished_;
  int count_ = -1;
  std::wstring speed_ = L"0B/S";
  int left_ = 0;
  std::vector<std::string> calls_;
  int inits_ = 0;
  plat::HWND tip_ = nullptr;
  bool tellsChanges_ = false;
  std::vector<std::shared_ptr<plat::Event>> watchers_;
};

// The owner and host: records what the window asks. GUI thread.
class FakeWindowHost final : public ITransferWindowHost {
 public:
  struct Message {
    int code;
    plat::WPARAM w;
    plat::LPARAM l;
  };
  FakeWindowHost();

  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override;
  const plat::ui::Image* FileTypeIcon(const std::wstring& id, const std::wstring& name, int kind) override;
  void LocateCloudItem(const std::wstring& itemId, const std::wstring& folderId) override;
  void ShowLocalFolder(const std::wstring& folder, const std::wstring& selected) override;
  void SetDataPoint(const std::wstring& code) override { dataPoints.push_back(code); }
  plat::skin::Skin* SkinObject() override { return nullptr; }

  // Messages of a code, in order.
  std::vector<Message> Sent(int code) const;
  void Clear();

  std::vector<Message> messages;
  std::vector<ShareLocateRecord> shareLocates;  // the records of 1269, taken over
  std::vector<std::pair<std::wstring, std::wstring>> located;
  std::vector<std::pair<std::wstring, std::wstring>> shown;
  std::vector<std::wstring> dataPoints;
  std::vector<std::wstring> iconNames;

 private:
  plat::ui::Image icon_;
};

// The tip windows: no tray tip; the count-down records its runs and whether the lists were
// disabled meanwhile.
class FakeTipWindows final : public ITransferTipWindows {
 public:
  plat::HWND CreateTrayTip() override { return trayTip; }
  void RunShutDownCountDown(plat::HWND parent, int seconds, plat::skin::Skin* skin) override;

  plat::HWND trayTip = nullptr;
  std::vector<plat::HWND> lists;  // checked while the count-down runs
  struct Run {
    plat::HWND parent;
    int seconds;
    bool listsDisabled;
  };
  std::vector<Run> runs;
};

}  // namespace support
