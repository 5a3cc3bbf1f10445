/*
 * Creates the pop-up on demand and feeds it batches.
 */
#include "PushMsgDlg/CPushPopup.h"

#include "Log/Log.h"

void CPushPopup::Show(const std::vector<tagPushMsgInfo>& messages) {
  if (messages.empty()) return;
  if (dlg_ == nullptr) {
    auto dlg = std::make_unique<CAdDlg>(host_);
    if (!dlg->Create()) {
      MGR_LOG(CLog::kError, L"CPushPopup::Show", L"push pop-up could not be made");
      return;
    }
    // Kept only once its window exists, so after a failure the next batch tries again.
    dlg_ = std::move(dlg);
    dlg_->ShowAtCorner();
  }
  dlg_->AddMessages(messages);
}
