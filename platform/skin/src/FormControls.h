/*
 * Declares the control interface of a form as a kind of cursor: SelectElement sets the current
 * element and later calls act on it. The selected number is the only state besides the form, and
 * everyone who uses the same form's interface shares it. Code that calls other users of the
 * interface in between therefore has to select its element again.
 */
#pragma once

#include "plat/skin/IDUIControlBase.h"

namespace plat::skin {

class Control;
class Form;

// The control interface of one form: operations on the element selected by number.
class FormControls final : public IDUIControlBase {
 public:
  // Form creates this object before its element tree is in place, so the constructor may keep the
  // reference but must not use the tree.
  explicit FormControls(Form& form) : form_(form) {}
  virtual ~FormControls() = default;

  std::wstring GetText() override;
  void SetText(const std::wstring& text, DuiBool redraw) override;

  // The number is not checked here; a wrong one shows only when later calls find no element.
  void SelectElement(int id) override { selected_ = id; }
  // Returns the number even after its element is gone; Element() tells whether there still is one.
  int SelectedElement() override { return selected_; }
  ISkinObjResBase* Element() override;
  CtrlBase* ParentHandle() override;

  void SetVisible(DuiBool visible) override;
  DuiBool IsVisible() override;
  void SetEnabled(DuiBool enabled) override;
  DuiBool IsEnabled() override;

  DuiRect GetRect() override;
  void SetRect(const DuiRect& rect) override;
  DuiRect GetLayout() override;
  void SetLayout(const DuiRect& layout) override;
  int TextHeight() override;
  void RefreshPlacement(int flags) override;
  DuiBool Redraw() override;

  std::wstring GetEditText() override;
  void SetEditText(const std::wstring& text) override;
  void SetupEdit(int mode) override;
  void SetFocus() override;
  DuiBool HasFocus() override;
  void SetTooltip(const std::wstring& text) override;
  void SetEditTip(const std::wstring& text) override;
  void SetEditMenuText(int index, const std::wstring& text) override;

  DuiBool GetCheck() override;
  void SetCheck(DuiBool checked) override;
  void SelectRadio() override;
  DuiBool IsRadioSelected() override;

  void SetPlaceholderWindow(HWND window) override;
  void SetPicture(ISkinObjResBase* image) override;
  void SetProgress(int percent) override;
  void SetStateImage(DuiState state, ISkinObjResBase* image, DuiBool checked) override;
  ISkinObjResBase* Clone(const std::wstring& name) override;

  void ListClear() override;
  void ListSetTemplate(ISkinObjResBase* element) override;
  void ListSetRowHeight(int height) override;
  void ListSetRowWidth(int width) override;
  int ListInsertRow(int index, const std::wstring& text) override;
  void ListDeleteRow(int index) override;
  int ListCount() override;
  ISkinObjResBase* ListRow(int index) override;
  int ListHighlight() override;
  void ListSetHighlight(int index) override;
  void ListAttachScrollBar(ISkinObjResBase* scrollBar) override;

 private:
  Control* Selected() const;
  template <class T>
  T* SelectedAs() const {
    // Gives nullptr both for no selection and for another type. Control and T must be complete
    // types where this is used, so the source includes their headers.
    return dynamic_cast<T*>(Selected());
  }
  // An element of this form given back by the caller; nullptr for anything else.
  Control* OwnElement(ISkinObjResBase* object) const;
  // control must not be null.
  void Repaint(Control* control);

  Form& form_;
  // Form numbers elements from 1, so 0 selects nothing.
  int selected_ = 0;
};

}  // namespace plat::skin
