#pragma once

#include <string>

#include "plat/ui/Font.h"
#include "plat/ui/Window.h"

class XEditWidget;

// Edit styles and notifications with their Windows values.
inline constexpr plat::DWORD WS_BORDER = 0x00800000u;
inline constexpr plat::DWORD ES_CENTER = 0x0001;
inline constexpr plat::DWORD ES_MULTILINE = 0x0004;
inline constexpr plat::DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr plat::UINT EN_SETFOCUS = 0x0100;
inline constexpr plat::UINT EN_KILLFOCUS = 0x0200;
inline constexpr plat::UINT EN_CHANGE = 0x0300;
inline constexpr plat::UINT WM_PASTE = 0x0302;

// Posted to the view for each forbidden character refused.
inline constexpr plat::UINT WM_XEDIT_FORBIDDEN_CHAR = 0x4A0;

// The rename box: an edit child window that refuses the characters a file name may not
// hold. A typed one is swallowed and a pasted text holding any is refused whole; each
// refused character posts WM_XEDIT_FORBIDDEN_CHAR to the view. Enter gives the focus to
// the parent. The parent gets WM_COMMAND (MAKEWPARAM(id, EN_CHANGE or EN_KILLFOCUS), the
// edit's handle) when the user changes the text or the edit loses the focus; text set
// through SetText is not reported. Line breaks never enter the text. WM_PASTE pastes the
// clipboard's text under the same rules. GUI thread only.
class CXEdit : public plat::ui::Window {
 public:
  CXEdit();
  ~CXEdit() override;

  // A child of parent at rect with the control id; ES_CENTER centres the lines, WS_BORDER
  // draws a frame, the text wraps at the edge. The view to notify is the parent.
  plat::BOOL Create(plat::DWORD style, const plat::ui::RECT& rect, plat::HWND parent, plat::UINT id);
  void SetNotifyWindow(plat::HWND view) { view_ = view; }
  plat::HWND GetNotifyWindow() const { return view_; }

  void SetFont(const plat::ui::Font& font);
  // At most limit UTF-16 units can be typed or pasted (a paste is cut to fit, a character
  // beyond U+FFFF enters whole or not at all); 0: no limit.
  void SetLimitText(int limit);
  int GetLimitText() const { return limit_; }
  std::wstring GetText() const;
  void SetText(const std::wstring& text);
  // Selects [start, end) in characters of GetText(); end -1 means to the end. The caret
  // ends at end.
  void SetSel(int start, int end);
  std::wstring GetSelText() const;
  void ScrollCaret();
  void SetCenter(bool centre);
  // The lines the text takes at the edit's width.
  int GetLineCount() const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  void Notify(plat::UINT code);
  void RefuseChars(int count);

  XEditWidget* edit_ = nullptr;  // a Qt child of the window's widget, until WM_DESTROY
  plat::HWND view_ = nullptr;
  plat::HWND parent_ = nullptr;
  plat::UINT id_ = 0;
  int limit_ = 0;
};
