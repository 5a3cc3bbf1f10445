/*
 * Turns button ids into window actions, from hiding the window to pausing or starting all items.
 * runningTab_ decides which list and which of two buttons show, and allPaused_ which way the
 * pause-or-start button goes next. The buttons_ array is indexed by button id minus one.
 */
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "Transport/TransferWindow/TransferTexts.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

void CTransManageUIDlg::OnButton(int id) {
  switch (id) {
    case kClose:
      plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
      break;
    case kMinimise:
      plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_MINIMIZE);
      break;
    case kShutDownOption:
      shutDown_ = !shutDown_;
      host_.CustomMessage(kHostShutDownOption, shutDown_ ? 1 : 0, 0);
      Repaint();
      break;
    case kClearRecords:
      // The engine is asked only when rows exist; the caption and the button are reset either way.
      if (finishedList_.RowCount() > 0 && engine_ != nullptr) engine_->ClearFinishedItems();
      finishedCaption_ = transfertexts::FinishedCaption(0);
      buttons_[kClearRecords - 1].SetEnabled(plat::FALSE);
      Repaint();
      break;
    case kPauseOrStartAll:
      OnPauseOrStartAll();
      break;
    case kRunningTab:
    case kFinishedTab:
      SelectTab(id == kRunningTab);
      break;
    default:
      break;
  }
}

void CTransManageUIDlg::SelectTab(bool running) {
  // A click on the current tab ends here, so it neither moves the focus nor repaints.
  if (running == runningTab_) return;
  runningTab_ = running;
  ShowSelectedTab();
  plat::ui::SetFocus(running ? runningList_.GetSafeHwnd() : finishedList_.GetSafeHwnd());
  Repaint();
}

void CTransManageUIDlg::ShowSelectedTab() {
  plat::ui::ShowWindow(runningList_.GetSafeHwnd(), runningTab_ ? plat::ui::SW_SHOW : plat::ui::SW_HIDE);
  plat::ui::ShowWindow(finishedList_.GetSafeHwnd(), runningTab_ ? plat::ui::SW_HIDE : plat::ui::SW_SHOW);
  buttons_[kPauseOrStartAll - 1].SetVisible(runningTab_ ? plat::TRUE : plat::FALSE);
  buttons_[kClearRecords - 1].SetVisible(runningTab_ ? plat::FALSE : plat::TRUE);
}

void CTransManageUIDlg::OnPauseOrStartAll() {
  if (buttons_[kPauseOrStartAll - 1].IsEnabled() == plat::FALSE) return;
  PauseOrStartAll(allPaused_);
}

void CTransManageUIDlg::PauseOrStartAll(bool resume) {
  CDUIBitmapButton& button = buttons_[kPauseOrStartAll - 1];
  // With allPaused_ true a click resumes and leaves it false, so the next click pauses.
  allPaused_ = !resume;
  const std::weak_ptr<const void> alive = LifeToken();
  RunWorker([resume](ITransferWindowEngine& engine) {
    if (resume) {
      engine.ResumeTaskItem(TaskItemRecord(), true);
    } else {
      engine.PauseTaskItem(TaskItemRecord(), true);
    }
  });
  // RunWorker handles events while it waits, so the dialog may be gone by now; button refers into
  // it and must not be touched then.
  if (alive.expired()) return;
  button.SetEnabled(plat::TRUE);
  SetButtonText(kPauseOrStartAll, resume ? L"全部暂停" : L"全部开始");
  Repaint();
}
