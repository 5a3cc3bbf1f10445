#pragma once

#include <string>

#include "plat/skin/IDUIStatic.h"
#include "plat/skin/SkinTypes.h"

namespace plat::skin {

// The control interface of one form, shared by all its elements: select an element by its
// number (CtrlBase::id), then act on it. Every operation works on the selected element;
// with none selected (never selected, or removed since) reads give empty values and
// writes do nothing. An operation that does not fit the element's kind is ignored.
// Rectangles are in the window's client pixels. GUI thread only.
class IDUIControlBase : public IDUIStatic {
 public:
  virtual void SelectElement(int id) = 0;
  virtual int SelectedElement() = 0;
  // The selected element; its container's handle (nullptr at the top of the form).
  virtual ISkinObjResBase* Element() = 0;
  virtual CtrlBase* ParentHandle() = 0;

  virtual void SetVisible(DuiBool visible) = 0;
  virtual DuiBool IsVisible() = 0;  // the element's own flag, whatever its containers show
  virtual void SetEnabled(DuiBool enabled) = 0;
  virtual DuiBool IsEnabled() = 0;

  // The current rectangle, and moving the element there; with the element's anchors the
  // place then follows later resizes of the window.
  virtual DuiRect GetRect() = 0;
  virtual void SetRect(const DuiRect& rect) = 0;
  // The layout values as the form writes them: relative to the container at the form's
  // design size.
  virtual DuiRect GetLayout() = 0;
  virtual void SetLayout(const DuiRect& layout) = 0;
  // The height the selected element's text takes where the element draws it (beside its
  // picture, wrapped when the element wraps); 0 without text. A caller can make room for a
  // long text with it.
  virtual int TextHeight() = 0;
  // Lays the form out again and repaints; the argument is not used.
  virtual void RefreshPlacement(int flags) = 0;
  // Repaints the element; DUI_TRUE when there was one.
  virtual DuiBool Redraw() = 0;

  // An edit's text; for other kinds the display text.
  virtual std::wstring GetEditText() = 0;
  virtual void SetEditText(const std::wstring& text) = 0;
  // Set-up call made once per edit when its window is created; the argument is not used
  // and nothing visible follows.
  virtual void SetupEdit(int mode) = 0;
  virtual void SetFocus() = 0;
  virtual DuiBool HasFocus() = 0;
  virtual void SetTooltip(const std::wstring& text) = 0;
  // An edit's hint: grey text shown while the edit is empty.
  virtual void SetEditTip(const std::wstring& text) = 0;
  // The caption of an item of an edit's context menu: 0 copy, 1 paste, 2 delete, 3 cut
  // (shown in that order; "复制", "粘贴", "删除", "剪切" until set).
  virtual void SetEditMenuText(int index, const std::wstring& text) = 0;

  // Check boxes and radio buttons. Selecting a radio button clears the others of its group.
  virtual DuiBool GetCheck() = 0;
  virtual void SetCheck(DuiBool checked) = 0;
  virtual void SelectRadio() = 0;
  virtual DuiBool IsRadioSelected() = 0;

  // Values of a kind: a window kept on a placeholder's rectangle (moved and sized with it;
  // its visibility stays the window's), an image (DUI_RES_IMAGE resource) shown by a
  // picture, 0..100 for a progress bar (clamped).
  virtual void SetPlaceholderWindow(HWND window) = 0;
  virtual void SetPicture(ISkinObjResBase* image) = 0;
  virtual void SetProgress(int percent) = 0;
  // The picture of one state, for the unchecked (checked DUI_FALSE) or checked look.
  // A null image removes it.
  virtual void SetStateImage(DuiState state, ISkinObjResBase* image, DuiBool checked) = 0;

  // A copy of the element (with everything inside it) added to the same container after
  // the last child, under the given name; nullptr for the form's root.
  virtual ISkinObjResBase* Clone(const std::wstring& name) = 0;

  // Lists. Rows are copies of the template element (a plain text row without one), laid
  // out top to bottom at the row height; row indexes run from 0.
  virtual void ListClear() = 0;
  virtual void ListSetTemplate(ISkinObjResBase* element) = 0;
  virtual void ListSetRowHeight(int height) = 0;
  virtual void ListSetRowWidth(int width) = 0;  // 0: the list's width
  // Inserts a row before index (at the end when index is out of range) with the text;
  // returns the row's index, -1 when the element is no list.
  virtual int ListInsertRow(int index, const std::wstring& text) = 0;
  virtual void ListDeleteRow(int index) = 0;
  virtual int ListCount() = 0;
  virtual ISkinObjResBase* ListRow(int index) = 0;
  virtual int ListHighlight() = 0;  // -1: none
  virtual void ListSetHighlight(int index) = 0;
  // A scroll-bar element that shows and moves the list's scroll position.
  virtual void ListAttachScrollBar(ISkinObjResBase* scrollBar) = 0;

 protected:
  ~IDUIControlBase() = default;
};

}  // namespace plat::skin
