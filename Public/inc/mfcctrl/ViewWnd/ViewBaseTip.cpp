// CViewBase: the information tip over the painter's items.
#include <memory>

#include "mfcctrl/Tips/CInfoTip.h"
#include "mfcctrl/Tips/CPainterTipView.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "plat/msg/Messages.h"

namespace {

// The view's messages the tip follows: mouse, keys and focus.
bool TipInput(plat::UINT message) {
  switch (message) {
    case plat::WM_MOUSEMOVE:
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP:
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
    case plat::WM_MOUSEWHEEL:
    case plat::WM_KEYDOWN:
    case plat::WM_SYSKEYDOWN:
    case plat::WM_CHAR:
    case plat::WM_SETFOCUS:
    case plat::WM_KILLFOCUS:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CViewBase::CreateInfoTip() {
  // Both callbacks are evaluated when the tip view calls them, so the tip follows the current
  // painter and offsets, and gets no painter while the data is not ready.
  tipView_ = std::make_unique<CPainterTipView>([this] { return data_ && data_->IsReady() ? painter_ : nullptr; },
                                               [this] { return plat::POINT{horizontalOffset_, verticalOffset_}; });
  // The tip is built on a reference to *tipView_, so the tip view must be created first and
  // outlive it.
  infoTip_ = std::make_unique<CInfoTip>(*tipView_, timers_, tipMetrics_);
  infoTip_->SetFont(font_);
  // After a failed creation the pointer is empty, and RelayToTip then does nothing.
  if (!infoTip_->CreateInfoTip(GetSafeHwnd())) infoTip_.reset();
}

void CViewBase::RelayToTip(plat::UINT message, plat::LPARAM lParam) {
  if (!infoTip_) return;
  // Leaving the window hides the tip directly; of the other messages, only those TipInput accepts
  // are relayed.
  if (message == plat::WM_MOUSELEAVE) {
    infoTip_->Hide();
  } else if (TipInput(message)) {
    infoTip_->RelayViewMessage(message, lParam);
  }
}
