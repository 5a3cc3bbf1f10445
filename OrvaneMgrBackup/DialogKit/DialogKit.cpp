/*
 * Carries out title-bar buttons as window messages, so the dialog's own handling of them applies,
 * and makes a dialog's shadow.
 */
#include "DialogKit/DialogKit.h"

#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

void HandleTitleButton(int id, plat::HWND dialog) {
  switch (id) {
    case 1:
      // Posted, so the caller finishes before the dialog closes; the size commands are sent and
      // are done on return.
      plat::PostMessage(dialog, plat::WM_CLOSE, 0, 0);
      break;
    case 2:
    case 4:
      plat::SendMessage(dialog, plat::WM_SYSCOMMAND,
                        plat::ui::IsZoomed(dialog) ? plat::ui::SC_RESTORE : plat::ui::SC_MAXIMIZE, 0);
      break;
    case 3:
      plat::SendMessage(dialog, plat::WM_SYSCOMMAND, plat::ui::SC_MINIMIZE, 0);
      break;
    default:
      break;
  }
}

std::unique_ptr<CShadowWnd> AttachShadow(plat::HWND dialog, const std::wstring& image, int left, int top, int right,
                                         int bottom) {
  auto shadow = std::make_unique<CShadowWnd>();
  // A shadow that could not be created is destroyed here.
  if (!shadow->Create(dialog, image, {left, top, right, bottom, false})) return nullptr;
  return shadow;
}
