#pragma once

#include <string>

#include "plat/WinTypes.h"
#include "plat/ui/Geometry.h"

// The message box's flags, texts and geometry: the client area is kWidth x kHeight and
// every rectangle is in its coordinates.
namespace msgbox {

inline constexpr plat::UINT kOneButton = 0x0001;
inline constexpr plat::UINT kInstallLabel = 0x0800;
inline constexpr plat::UINT kCheckedBox = 0x1000;
inline constexpr plat::UINT kUncheckedBox = 0x2000;

inline constexpr int kWidth = 400;
inline constexpr int kHeight = 210;
inline constexpr int kBandHeight = 35;

// Control ids: the check box's hit area, OK, and both close buttons.
inline constexpr int kCheckId = 1;
inline constexpr int kOkId = 2;
inline constexpr int kCloseId = 3;

// Texts compared literally, and the note shown under the first.
inline constexpr wchar_t kDeleteQuestion[] = L"确定要删除选择的内容吗？";
inline constexpr wchar_t kSelectionLimit[] = L"最多只能选取200个哦，减一点再试一试吧";
inline constexpr wchar_t kRecycleNote[] = L"（删除后可在Tessaly回收站找回）";

// A message measured narrower than this with the stock font gets the one-line rectangle.
inline constexpr int kOneLineWidth = 300;

inline constexpr plat::ui::RECT kCaptionRect{10, 8, 260, 31};
inline constexpr plat::ui::RECT kMessageRect{75, 85, 360, 130};
inline constexpr plat::ui::RECT kOneLineRect{75, 95, 360, 120};
inline constexpr plat::ui::RECT kNoteRect{75, 105, 360, 130};
inline constexpr plat::ui::RECT kIconRect{40, 92, 71, 123};
inline constexpr plat::ui::RECT kCheckLabelRect{32, 184, 122, 204};

bool HasCheckBox(plat::UINT buttonFlags);
// 1 when the box starts checked.
int InitialCheckState(plat::UINT buttonFlags);
// The icon's file name in the MsgBox folder: 0x20, 0x08, 0x10, 0x40 tested in this order.
const wchar_t* IconFileFor(plat::UINT iconFlags);

// How the message is laid out: the note under it, or the rectangle it is drawn in.
struct TextPlacement {
  plat::ui::RECT message;
  bool recycleNote = false;
};
// stockWidth: the text's width in the stock font, read only for other texts.
TextPlacement PlaceMessage(const std::wstring& text, int stockWidth);

// Rectangles of the controls in a client area of width w and height h.
plat::ui::RECT OkButtonRect(plat::UINT buttonFlags, int w, int h);
plat::ui::RECT CloseLabelButtonRect(int w, int h);
plat::ui::RECT TitleCloseRect(int w);
plat::ui::RECT CheckHitRect(int h);
plat::ui::RECT CheckImageRect(int h);

}  // namespace msgbox
