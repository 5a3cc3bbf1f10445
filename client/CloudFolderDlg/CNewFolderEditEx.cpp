/*
 * Sizes the name edit to its text and turns Escape into a callback ahead of the normal key
 * handling.
 */
#include "CloudFolderDlg/CNewFolderEditEx.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <utility>

#include "plat/msg/Window.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

CNewFolderEditEx::CNewFolderEditEx(std::function<void()> onEscape) : onEscape_(std::move(onEscape)) {}

void CNewFolderEditEx::SetEditFont(const plat::ui::Font& font) {
  // Kept as well as set, because AutoSize measures the text with font_.
  font_ = font;
  SetFont(font);
}

void CNewFolderEditEx::AutoSize() {
  const plat::HWND hwnd = GetSafeHwnd();
  if (hwnd == nullptr) return;
  const int textWidth = QFontMetrics(font_.ToQFont()).horizontalAdvance(QString::fromStdWString(GetText()));
  plat::ui::RECT rect{};
  plat::ui::GetWindowRect(hwnd, &rect);
  plat::POINT topLeft{rect.left, rect.top};
  // GetWindowRect answers in screen coordinates, while moving a child window needs its parent's
  // client coordinates.
  plat::ui::ScreenToClient(plat::GetParent(hwnd), &topLeft);
  // Text 100 pixels wide gives 120; from 380 on the width stays at 400.
  plat::ui::MoveWindow(hwnd, topLeft.x, topLeft.y, std::min(textWidth + 20, kMaxWidth), rect.bottom - rect.top,
                       plat::TRUE);
}

plat::BOOL CNewFolderEditEx::PreTranslateMessage(plat::MSG* msg) {
  if (msg->message == plat::WM_KEYDOWN && msg->wParam == plat::ui::VK_ESCAPE) {
    if (onEscape_) onEscape_();
    return plat::TRUE;
  }
  return CXEdit::PreTranslateMessage(msg);
}
