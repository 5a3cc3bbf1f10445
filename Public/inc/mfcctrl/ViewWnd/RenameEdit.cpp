#include "mfcctrl/ViewWnd/RenameEdit.h"

#include "plat/ui/Keys.h"

void CRenameEdit::OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) {
  if (vk == plat::ui::VK_ESCAPE && onEscape_) {
    onEscape_();
    return;
  }
  CXEdit::OnKeyDown(vk, repeat, flags);
}
