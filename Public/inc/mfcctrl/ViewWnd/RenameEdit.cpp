/*
 * Turns Escape into a callback: answering the dialog-code query makes the key arrive as a key
 * press, which runs the callback instead of the base edit's handling.
 */
#include "mfcctrl/ViewWnd/RenameEdit.h"

#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"

plat::LRESULT CRenameEdit::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == plat::ui::WM_GETDLGCODE && wParam == plat::ui::VK_ESCAPE) return plat::ui::DLGC_WANTMESSAGE;
  return CXEdit::WindowProc(message, wParam, lParam);
}

void CRenameEdit::OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) {
  // Without a callback Escape goes to the base edit like other keys.
  if (vk == plat::ui::VK_ESCAPE && onEscape_) {
    onEscape_();
    return;
  }
  CXEdit::OnKeyDown(vk, repeat, flags);
}
