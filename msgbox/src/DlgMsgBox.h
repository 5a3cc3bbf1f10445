#pragma once

#include <string>

#include "mfcctrl/ShadowWnd.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

// What one message box shows, as UMessageBox takes it (flags: see OrvaneMsgBox.h).
struct MsgBoxSettings {
  std::wstring text;
  std::wstring caption;
  std::wstring checkText;
  plat::UINT buttonFlags = 0;
  plat::UINT iconFlags = 0;
  plat::UINT autoCloseMs = 0;
};

// The message box: a 400 x 210 frameless tool window titled with the caption, drawn in
// full at every paint, with its drawn buttons and check box and a shadow window. Its end
// codes: 1 from OK, Enter and the automatic close; 2 from both close buttons, Esc and
// Alt+F4. A press outside the controls drags it. GUI thread only.
class CDlgMsgBox : public plat::ui::Dialog {
 public:
  explicit CDlgMsgBox(MsgBoxSettings settings);
  ~CDlgMsgBox() override;

  // Creates the box, hidden; parent owns it and it is centred over parent when parent is a
  // window of the layer, else it is centred on the screen. Pictures come from MsgBox (the
  // icon) and images/BkImage in the program folder.
  plat::BOOL Create(plat::HWND parent);
  // 1 checked, 0 not; starts from the flags and changes with each click on the check box.
  int GetCheckState() const { return checkState_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnDestroy() override;

 private:
  void LayOutText();
  int StockTextWidth() const;
  void SetUpCheckBox(int h);
  void SetUpButtons(int w, int h);
  void OnControlClick(int id);
  void Invalidate() const;
  void PaintFrame(plat::ui::DC& dc, const plat::ui::RECT& client) const;
  void PaintTexts(plat::ui::DC& dc) const;
  void PaintCheckBox(plat::ui::DC& dc, int h) const;

  MsgBoxSettings settings_;
  plat::HWND parent_ = nullptr;
  plat::UINT elapsedMs_ = 0;
  int checkState_ = 0;
  bool tracking_ = false;
  bool recycleNote_ = false;
  plat::ui::RECT messageRect_;
  std::wstring imageDir_;
  CShadowWnd shadow_;
  plat::ui::Font messageFont_;
  plat::ui::Font checkFont_;
  plat::ui::Font noteFont_;
  CDUIBitmapButton checkArea_;
  CDUIBitmapButton okButton_;
  CDUIBitmapButton titleClose_;
  CDUIBitmapButton closeButton_;
  plat::ui::Image checkedImage_;
  plat::ui::Image uncheckedImage_;
  plat::ui::Image icon_;
  DUIControlList controls_;
};
