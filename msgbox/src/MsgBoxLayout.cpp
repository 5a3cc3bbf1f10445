/*
 * Derives the box's check state, icon file and control rectangles purely from flags, text and
 * client size, keeping no state.
 */
#include "MsgBoxLayout.h"

using plat::UINT;
using plat::ui::RECT;

namespace msgbox {

bool HasCheckBox(UINT buttonFlags) { return (buttonFlags & (kCheckedBox | kUncheckedBox)) != 0; }

// Checked wins if both check box bits are set.
int InitialCheckState(UINT buttonFlags) { return (buttonFlags & kCheckedBox) ? 1 : 0; }

const wchar_t* IconFileFor(UINT iconFlags) {
  struct Row {
    UINT bit;
    const wchar_t* file;
  };
  static constexpr Row rows[] = {
      {0x20, L"10.02-图标_01-05.png"},
      {0x08, L"10.02-图标_01.png"},
      {0x10, L"10.02-图标_01-07.png"},
      {0x40, L"10.02-图标_01-09.png"},
  };
  for (const Row& row : rows) {
    if (iconFlags & row.bit) return row.file;
  }
  return L"10.02-图标_01.png";
}

TextPlacement PlaceMessage(const std::wstring& text, int stockWidth) {
  if (text == kDeleteQuestion) return {kMessageRect, true};
  // A width of 299 gets the one-line rectangle, 300 the taller one; the selection limit text
  // ignores its width.
  if (text == kSelectionLimit || stockWidth < kOneLineWidth) return {kOneLineRect, false};
  return {kMessageRect, false};
}

// At width 400 a lone OK takes the close label button's place, from x 316; otherwise it spans 237
// to 310.
RECT OkButtonRect(UINT buttonFlags, int w, int h) {
  if (buttonFlags & kOneButton) return {w - 84, h - 34, w - 12, h - 8};
  return {w - 163, h - 34, w - 90, h - 8};
}

RECT CloseLabelButtonRect(int w, int h) { return {w - 84, h - 34, w - 12, h - 8}; }

RECT TitleCloseRect(int w) { return {w - 37, 7, w - 9, 27}; }

RECT CheckHitRect(int h) { return {10, h - 27, 105, h - 8}; }

RECT CheckImageRect(int h) { return {14, h - 24, 29, h - 9}; }

}  // namespace msgbox
