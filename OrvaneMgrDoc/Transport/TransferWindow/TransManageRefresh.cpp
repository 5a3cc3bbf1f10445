#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "Transport/TransferWindow/ITransferTipWindows.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "Transport/TransferWindow/TransferTexts.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

// Each thread passes once per refresh period; with an engine that tells of its changes it
// waits for the next change once a pass found nothing that moves on by itself (no unfinished
// item, for the running list; always, for the finished list).
void CTransManageUIDlg::StartRefresh() {
  const auto runningChanged = std::make_shared<plat::Event>(plat::Event::Mode::Auto);
  const auto finishedChanged = std::make_shared<plat::Event>(plat::Event::Mode::Auto);
  const bool watched =
      engine_ != nullptr && engine_->WatchTables(runningChanged) && engine_->WatchTables(finishedChanged);
  runningRefresh_.Start([this, runningChanged, watched](plat::StopSignal& stop) {
    while (!stop_ && !stop.Requested()) {
      const bool unfinished = RunningPass();
      if (stop.WaitFor(kRefreshMs, clock_)) break;
      if (watched && !unfinished) clock_.WaitAny({&stop.StopEvent(), runningChanged.get()}, plat::INFINITE);
    }
  });
  finishedRefresh_.Start([this, finishedChanged, watched](plat::StopSignal& stop) {
    while (!stop_ && !stop.Requested()) {
      FinishedPass();
      if (stop.WaitFor(kRefreshMs, clock_)) break;
      if (watched) clock_.WaitAny({&stop.StopEvent(), finishedChanged.get()}, plat::INFINITE);
    }
  });
}

// Refresh threads: the copies wait for the window's thread, which a post tells; neither
// pass ever waits for that thread.
bool CTransManageUIDlg::RunningPass() {
  std::vector<TaskItemRecord> rows = engine_ != nullptr ? engine_->CopyUnfinishedItems() : std::vector<TaskItemRecord>();
  const bool unfinished = !rows.empty();
  if (pendingRunning_.Put(std::move(rows))) plat::PostMessage(GetSafeHwnd(), WM_TRANS_RUNNING_CHANGED, 0, 0);
  return unfinished;
}

void CTransManageUIDlg::FinishedPass() {
  std::vector<TaskItemRecord> rows = engine_ != nullptr ? engine_->CopyFinishedItems() : std::vector<TaskItemRecord>();
  if (pendingFinished_.Put(std::move(rows))) plat::PostMessage(GetSafeHwnd(), WM_TRANS_FINISHED_CHANGED, 0, 0);
}

// The list drops its rows before the vector is replaced and gets the new ones after.
void CTransManageUIDlg::TakeRunningRows() {
  std::optional<std::vector<TaskItemRecord>> rows = pendingRunning_.Take();
  if (!rows) return;
  const plat::HWND list = runningList_.GetSafeHwnd();
  plat::SendMessage(list, WM_TASKLIST_RESET, 0, 0);
  running_ = std::move(*rows);
  activeCount_ = pausedCount_ = 0;
  uploading_ = downloading_ = false;
  for (const TaskItemRecord& item : running_) {
    if (item.State == TASK_STATE_WAITING || item.State == TASK_STATE_RUNNING) ++activeCount_;
    if (item.State == TASK_STATE_PAUSED) ++pausedCount_;
    if (item.State == TASK_STATE_RUNNING) (item.Upload != 0 ? uploading_ : downloading_) = true;
  }
  plat::SendMessage(list, WM_TASKLIST_SET_RUNNING, reinterpret_cast<plat::WPARAM>(&running_),
                    reinterpret_cast<plat::LPARAM>(&expanded_));
}

void CTransManageUIDlg::TakeFinishedRows() {
  std::optional<std::vector<TaskItemRecord>> rows = pendingFinished_.Take();
  if (!rows) return;
  const plat::HWND list = finishedList_.GetSafeHwnd();
  plat::SendMessage(list, WM_TASKLIST_RESET, 0, 0);
  finished_ = std::move(*rows);
  plat::SendMessage(list, WM_TASKLIST_SET_FINISHED, reinterpret_cast<plat::WPARAM>(&finished_), 0);
}

void CTransManageUIDlg::OnRunningChanged() {
  TakeRunningRows();
  if (activeListener_ && (activeCount_ > 0 || uploading_ || downloading_)) activeListener_();
  if (suspended_) {
    title_ = L"传输管理";
    runningCaption_ = transfertexts::RunningCaption(0);
  } else {
    const int count = engine_ != nullptr ? engine_->RefreshTaskCount() : 0;
    if (count > 0) hadTransfers_ = true;
    runningCaption_ = transfertexts::RunningCaption(count);
    title_ = count > 0 ? transfertexts::Title(count, engine_->GetTotalSpeedText(), engine_->GetLeftTime())
                       : transfertexts::Title(0, {}, 0);
  }
  plat::ui::SetWindowText(GetSafeHwnd(), title_);
  if (suspended_) {
    Repaint();
    return;
  }
  if (runningTab_) FollowCounts();
  const std::weak_ptr<const void> alive = LifeToken();
  CheckShutDown();
  if (alive.expired() || countDownOpen_) return;
  Repaint();
}

// The running tab's action button follows the counts; with both kinds it stays as it is.
void CTransManageUIDlg::FollowCounts() {
  const int active = activeCount_;
  const int paused = pausedCount_;
  CDUIBitmapButton& button = buttons_[kPauseOrStartAll - 1];
  if (paused > 0 && active == 0) {
    allPaused_ = true;
    SetButtonText(kPauseOrStartAll, L"全部开始");
    button.SetEnabled(plat::TRUE);
  } else if (paused == 0 && active > 0) {
    allPaused_ = false;
    SetButtonText(kPauseOrStartAll, L"全部暂停");
    button.SetEnabled(plat::TRUE);
  } else if (paused == 0 && active == 0) {
    SetButtonText(kPauseOrStartAll, L"全部暂停");
    button.SetEnabled(plat::FALSE);
  }
}

// After a refresh that saw transfers, the first one that sees none (paused ones included)
// runs the count-down once when the option is on, switching the option off.
void CTransManageUIDlg::CheckShutDown() {
  if (!hadTransfers_ || activeCount_ != 0 || pausedCount_ != 0) return;
  if (engine_ != nullptr && engine_->RefreshTaskCount() != 0) return;
  hadTransfers_ = false;
  if (!shutDown_ || countDownOpen_) return;
  shutDown_ = false;
  host_.CustomMessage(kHostShutDownOption, 0, 0);
  if (tips_ == nullptr) return;
  const std::weak_ptr<const void> alive = LifeToken();
  countDownOpen_ = true;
  plat::ui::EnableWindow(runningList_.GetSafeHwnd(), plat::FALSE);
  plat::ui::EnableWindow(finishedList_.GetSafeHwnd(), plat::FALSE);
  tips_->RunShutDownCountDown(GetSafeHwnd(), kCountDownSeconds, host_.SkinObject());
  if (alive.expired()) return;
  plat::ui::EnableWindow(runningList_.GetSafeHwnd(), plat::TRUE);
  plat::ui::EnableWindow(finishedList_.GetSafeHwnd(), plat::TRUE);
  countDownOpen_ = false;
}

void CTransManageUIDlg::OnFinishedChanged() {
  TakeFinishedRows();
  const int count = static_cast<int>(finished_.size());
  finishedCaption_ = transfertexts::FinishedCaption(count);
  buttons_[kClearRecords - 1].SetEnabled(count > 0 ? plat::TRUE : plat::FALSE);
  if (count != lastFinishedCount_) {
    lastFinishedCount_ = count;
    Repaint();
  }
}
