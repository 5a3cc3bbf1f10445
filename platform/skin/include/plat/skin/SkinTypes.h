#pragma once

#include <cstdint>
#include <string>

#include "plat/msg/Messages.h"

// Numbers, records and values of the skin kit as the client's windows use them.
namespace plat::skin {

class IDUIControlBase;
class ISkinObjResBase;

// The kit's booleans are 16-bit: DUI_TRUE (0xFFFF) or DUI_FALSE. Every non-zero value
// passed in counts as true.
using DuiBool = std::int16_t;
inline constexpr DuiBool DUI_TRUE = -1;
inline constexpr DuiBool DUI_FALSE = 0;
constexpr DuiBool ToDuiBool(bool value) { return value ? DUI_TRUE : DUI_FALSE; }

// Resource kinds of ISkinObjResBase::FindControl and Skin::GetResource.
inline constexpr int DUI_RES_IMAGE = 101;
inline constexpr int DUI_RES_CONTROL = 90000;  // controls and menus
// Depth of FindControl: 0 searches the direct children only, DUI_FIND_DEEP every level.
inline constexpr int DUI_FIND_DEEP = 0xFFFF;

// Messages sent (never posted) to the window that holds the form, on the GUI thread.
// wParam is the control handle (CtrlBase*) of the control concerned unless said otherwise.
inline constexpr UINT WM_DUI_NOTIFY = 0x0403;         // a skin menu is about to pop up (w, l 0), to its owner
inline constexpr UINT WM_DUI_CLICK = 0x0404;          // button, check box, radio button or link clicked
inline constexpr UINT WM_DUI_LISTEVENT = 0x0C80;      // wParam: DuiListEvent*, valid during the send
inline constexpr UINT WM_DUI_MENUCOMMAND = 0x1420;    // wParam: the chosen menu item's id
inline constexpr UINT WM_DUI_EDITCHANGE = 0x2523;     // lParam: one of DUI_EDIT_*
inline constexpr UINT WM_DUI_EDITSETFOCUS = 0x2525;
inline constexpr UINT WM_DUI_EDITKILLFOCUS = 0x2526;

// lParam of WM_DUI_EDITCHANGE.
inline constexpr LPARAM DUI_EDIT_TYPED = 0;   // the user changed the text
inline constexpr LPARAM DUI_EDIT_LIMIT = 1;   // a typed character was refused: the edit is at its length limit
inline constexpr LPARAM DUI_EDIT_ENTER = 13;  // Enter in an edit whose form asks for it (notifyEnter)

// Codes of DuiListEvent.
inline constexpr int DUI_LIST_HOVER = 1;       // the mouse moved onto another row
inline constexpr int DUI_LIST_HIGHLIGHT = 3;   // a click moved the highlight
inline constexpr int DUI_LIST_CLICK = 11;      // a row, or a control inside it, was clicked

// States of a control's pictures.
enum class DuiState { Normal = 0, Hot = 1, Pressed = 2, Disabled = 3 };

// What _GetCtrlBase gives for an element: its number within its form and the form's
// control interface. Each operation selects the number on the interface first, then acts.
// The form owns the record; it stays valid, and harmless, until the form is gone, also
// after its element was removed (operations on a removed element do nothing).
struct CtrlBase {
  int id = 0;
  IDUIControlBase* ctrl = nullptr;
};

// An element's placement in pixels: left, top, right (exclusive), bottom (exclusive).
struct DuiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  void SetWidth(int width) { right = left + width; }
  void SetHeight(int height) { bottom = top + height; }
  bool operator==(const DuiRect&) const = default;
};

// wParam of WM_DUI_LISTEVENT; lives for the duration of the send.
struct DuiListEvent {
  int code = 0;                     // DUI_LIST_*
  CtrlBase* list = nullptr;
  ISkinObjResBase* row = nullptr;   // the row's element
  int index = -1;                   // the row's index
  std::wstring name;                // the clicked control inside the row; empty for the row itself
};

}  // namespace plat::skin
