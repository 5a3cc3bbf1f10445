/*
 * Draws the button from the flags that the base class keeps from mouse input: first the picture,
 * then the label on top. With a strip width set, the state picks a cell of the normal picture;
 * otherwise it picks one of the separate pictures. Hover changes also tell the owner to show or
 * hide the tooltip.
 */
#include "mfcctrl/DUIBitmapButton.h"

#include <cwchar>

#include "mfcctrl/DuiMessages.h"
#include "mfcctrl/ImageHelpers.h"
#include "plat/msg/Messaging.h"

using namespace plat::ui;

namespace {

constexpr int kCap = 10;

}  // namespace

CDUIBitmapButton::CDUIBitmapButton() {
  kind_ = 1;
  m_font.lfHeight = -12;
  std::wcsncpy(m_font.lfFaceName, L"微软雅黑", 31);
}

void CDUIBitmapButton::OnMouseEnter() {
  CDUIBase::OnMouseEnter();
  if (!m_strToolTip.empty()) {
    // The pointer leads into the button's own string, so it holds only until the tooltip text
    // changes or the button goes.
    plat::SendMessage(owner_, UM_DUI_TOOLTIP, 1, reinterpret_cast<plat::LPARAM>(m_strToolTip.c_str()));
  }
}

void CDUIBitmapButton::OnMouseLeave() {
  CDUIBase::OnMouseLeave();
  plat::SendMessage(owner_, UM_DUI_TOOLTIP, 0, 0);
}

void CDUIBitmapButton::Draw(DC& dc) {
  if (!visible_) return;
  DrawPicture(dc);
  if (!text_.empty()) DrawLabel(dc);
}

void CDUIBitmapButton::ReleaseImages() {
  m_imgNormal = Image();
  m_imgHover = Image();
  m_imgPressed = Image();
  m_imgDisabled = Image();
}

bool CDUIBitmapButton::LoadStateImages(const std::wstring& folder, const std::wstring& baseName) {
  const std::wstring stem = folder + baseName;
  // Adding the results, rather than joining them with &&, tries all three files even after one
  // fails.
  const int read = LoadImageToMemory(stem + L"_n.png", &m_imgNormal) + LoadImageToMemory(stem + L"_o.png", &m_imgHover) +
                   LoadImageToMemory(stem + L"_p.png", &m_imgPressed);
  return read == 3;
}

// Disabled outranks pressed, and pressed outranks hover; a missing picture falls through to the
// next test.
const Image& CDUIBitmapButton::StateImage() const {
  if (!enabled_ && !m_imgDisabled.IsNull()) return m_imgDisabled;
  if (pressed_ && !m_imgPressed.IsNull()) return m_imgPressed;
  if (hover_ && !m_imgHover.IsNull()) return m_imgHover;
  return m_imgNormal;
}

int CDUIBitmapButton::StateIndex() const {
  if (!enabled_) return 3;
  if (pressed_) return 2;
  return hover_ ? 1 : 0;
}

void CDUIBitmapButton::DrawPicture(DC& dc) const {
  if (m_nStripWidth <= 0) return DrawThreeSlice(StateImage(), dc, rect_, kCap, kCap);
  if (m_imgNormal.IsNull()) return;
  // With cells 40 wide, a pressed button takes x 80 to 120.
  const int left = StateIndex() * m_nStripWidth;
  dc.DrawImage(m_imgNormal, rect_, RECT{left, 0, left + m_nStripWidth, static_cast<plat::LONG>(m_imgNormal.GetHeight())});
}

void CDUIBitmapButton::DrawLabel(DC& dc) const {
  const Font previousFont = dc.SelectFont(Font::FromLogFont(m_font));
  const COLORREF previousColor = dc.SetTextColor(enabled_ ? m_clrNormal : m_clrDisabled);
  if (textY_ != 0) {
    dc.TextOut((Width(rect_) - dc.GetTextExtent(text_).cx) / 2, textY_, text_);
  } else {
    // DrawText gets a copy, so the button's rectangle cannot be changed through the pointer.
    RECT area = rect_;
    dc.DrawText(text_, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc.SetTextColor(previousColor);
  dc.SelectFont(previousFont);
}
