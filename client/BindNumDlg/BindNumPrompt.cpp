/*
 * Replaces and shows the single prompt, handing it to dialog_ only once its window exists.
 */
#include "BindNumDlg/BindNumPrompt.h"

#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

int BindNumPrompt::Show(plat::HWND parent, const std::wstring& gateId, const std::wstring& artifact) {
  // The old prompt goes before the new one is tried, so after a failed Create there is no current
  // prompt.
  dialog_.reset();
  auto dialog = std::make_unique<CBindNumDlg>(host_, gateId, artifact);
  if (!dialog->Create(parent)) return 0;
  const plat::HWND window = dialog->GetSafeHwnd();
  plat::ui::ShowWindow(window, plat::ui::SW_SHOW);
  plat::ui::CenterWindow(window, parent);
  plat::ui::SetForegroundWindow(window);
  plat::ui::SetWindowPos(window, plat::ui::HWND_TOP, 0, 0, 0, 0, plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE);
  dialog_ = std::move(dialog);
  return 1;
}

void BindNumPrompt::Close() {
  // Closing leaves dialog_ set, so the window handle is checked as well as the pointer.
  if (dialog_ != nullptr && dialog_->GetSafeHwnd() != nullptr) {
    plat::SendMessage(dialog_->GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
  }
}
