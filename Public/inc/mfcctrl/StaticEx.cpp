/*
 * Paints a child window as a picture, a self-sizing bitmap or text with an optional icon, deciding
 * anew at every paint. The paint handler tries the modes in that order and runs just one of them.
 * The public fields are the only input, so a changed field shows at the next paint, which the
 * owner has to request; only a mouse release requests one here.
 */
#include "mfcctrl/StaticEx.h"

#include "mfcctrl/ImageHelpers.h"
#include "plat/msg/Window.h"
#include "plat/ui/Image.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;
using plat::LONG;
using plat::UINT;

namespace {

constexpr UINT kTextFlags = DT_SINGLELINE | DT_NOPREFIX;

std::wstring Trimmed(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t\r\n");
  // Text made only of blanks ends here, because the subtraction below needs a real first position.
  if (first == std::wstring::npos) return {};
  // For "  a.png " the first is 2 and the last 6, so 5 characters are kept.
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

CStaticEx::~CStaticEx() { DestroyWindow(); }

plat::BOOL CStaticEx::Create(plat::HWND parent, const RECT& rect, const std::wstring& text) {
  return CreateEx(0, L"Static", text, WS_CHILD | WS_VISIBLE, rect, parent);
}

void CStaticEx::OnPaint(DC& dc) {
  if (PictureMode()) return PaintPicture(dc);
  if (m_bBitmapMode) return PaintBitmap(dc);
  PaintText(dc);
}

void CStaticEx::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  // The toggle flips in every mode, though only the icon choice reads it.
  m_bToggle = !m_bToggle;
  InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
  Window::OnLButtonUp(flags, point);
}

bool CStaticEx::PictureMode() {
  m_strPictureFile = Trimmed(m_strPictureFile);
  return !m_strPictureFile.empty();
}

void CStaticEx::PaintPicture(DC& dc) const {
  Image picture;
  if (LoadImageToMemory(m_strPictureFile, &picture)) dc.DrawImage(picture, 0, 0);
}

void CStaticEx::PaintBitmap(DC& dc) {
  Image bitmap;
  // An unreadable file leaves the control's size as it was.
  if (!LoadImageToMemory(m_strBitmapFile, &bitmap)) return;
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const LONG width = static_cast<LONG>(bitmap.GetWidth());
  const LONG height = static_cast<LONG>(bitmap.GetHeight());
  // Moving only on a difference matters: the move asks for a repaint, so doing it at every paint
  // would keep the control repainting.
  if (Width(client) != width || Height(client) != height) {
    RECT frame;
    GetWindowRect(GetSafeHwnd(), &frame);
    POINT at{frame.left, frame.top};
    // The window rectangle is in screen coordinates, but a child is moved in its parent's client
    // coordinates.
    ScreenToClient(plat::GetParent(GetSafeHwnd()), &at);
    MoveWindow(GetSafeHwnd(), at.x, at.y, width, height, plat::TRUE);
  }
  dc.DrawImage(bitmap, 0, 0);
}

void CStaticEx::PaintText(DC& dc) const {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // The background goes first, since a fill would cover the icon.
  PaintBackground(dc, client);
  const int x = m_bIconMode ? PaintIcon(dc) : 0;
  const std::wstring text = GetWindowText(GetSafeHwnd());
  if (text.empty()) return;
  const Font previous = dc.SelectFont(Font(L"微软雅黑", m_nFontHeight, FW_NORMAL, false, m_bUnderline));
  RECT area{x, 0, x, 0};
  dc.DrawText(text, &area, kTextFlags | DT_CALCRECT);
  // The measured height sets the offset: a client height of 30 and text of 20 start the text at y
  // 5.
  area = OffsetRect(area, 0, (Height(client) - Height(area)) / 2);
  dc.SetTextColor(m_clrText);
  dc.DrawText(text, &area, kTextFlags);
  dc.SelectFont(previous);
}

void CStaticEx::PaintBackground(DC& dc, const RECT& client) const {
  dc.SetBkColor(m_clrBack);
  if (m_bTransparent) dc.SetBkMode(TRANSPARENT);
  else dc.FillSolidRect(client, m_clrBack);
}

// Draws the icon of the toggle state at (0, 0); the x where the text starts.
int CStaticEx::PaintIcon(DC& dc) const {
  Image icon;
  // Without an icon the text still starts 2 pixels in; a 16-pixel icon makes it 18.
  if (!LoadImageToMemory(m_bToggle ? m_strIconFirst : m_strIconSecond, &icon)) return 2;
  dc.DrawImage(icon, 0, 0);
  return static_cast<int>(icon.GetWidth()) + 2;
}
