#pragma once

#include <string>

#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The installer's own message box: the skin form "UIMessageBoxDUI" with a caption, an icon
// beside the text (the box grows to show a long one), and OK with or without cancel. It never shows in the task bar; without
// an owner it is centred on the screen and brought to the front. GUI thread only.
//
// Icon flags (the first match wins; none keeps the skin's picture): 0x20 warning, 0x08
// information, 0x10 question, 0x40 error. Button flags: 0x0001, 0x2000 or 0x4000 OK only
// (cancel hidden, OK in its place); 0x0800 OK reads "安装", 0x1000 "继续安装" (wins).
class CUIMessageBox : public plat::ui::Dialog {
 public:
  // The modal result: 1 OK (button or Enter), 2 cancel (cancel, close or Esc), -1 when the
  // box cannot be made (no skin, or no such form). owner may be null or a dead handle.
  static plat::ui::INT_PTR Show(plat::skin::Skin* skin, plat::HWND owner, const std::wstring& text,
                                const std::wstring& caption, int buttons, int icon);

  CUIMessageBox(plat::skin::Skin* skin, std::wstring text, std::wstring caption, int buttons, int icon);
  ~CUIMessageBox() override;
  plat::ui::INT_PTR DoModal(plat::HWND owner);

  static constexpr int kIconWarn = 0x20;
  static constexpr int kIconInfo = 0x08;
  static constexpr int kIconAsk = 0x10;
  static constexpr int kIconError = 0x40;
  static constexpr int kOkOnly = 0x0001;
  static constexpr int kOkCancel = 0x180;
  static constexpr int kOkReadsInstall = 0x0800;
  static constexpr int kOkReadsGoOn = 0x1000;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;

 private:
  void ApplyIcon();
  void ApplyButtons();
  // A text longer than the form's room makes the box taller: the text grows downwards
  // (at most 400 pixels), the buttons move with its foot.
  void FitText();
  plat::skin::CtrlBase* Control(const wchar_t* name) const;

  plat::skin::Skin* skin_;
  std::wstring text_;
  std::wstring caption_;
  int buttons_;
  int icon_;
  bool owned_ = false;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* captionStatic_ = nullptr;
  plat::skin::CtrlBase* contentBtn_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* okBtn_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
};
