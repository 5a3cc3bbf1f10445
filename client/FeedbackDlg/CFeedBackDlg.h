#pragma once

#include "FeedbackDlg/IFeedbackDlgHost.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The feedback dialog on the form "FeedBackDUI": the user's text, checked for length, goes
// to the file-manager module with the send-logs choice. One instance for the process,
// created modeless on first showing, centred over the main window and hidden (never
// destroyed) when done; the main window is disabled while it shows. GUI thread only; the host outlives
// the dialog.
class CFeedBackDlg : public plat::ui::Dialog {
 public:
  explicit CFeedBackDlg(IFeedbackDlgHost& host);
  ~CFeedBackDlg() override;
  CFeedBackDlg(const CFeedBackDlg&) = delete;
  CFeedBackDlg& operator=(const CFeedBackDlg&) = delete;

  // Creates the dialog when needed, disables the main window, centres, shows and raises
  // the dialog with the focus in the text box; false without the skin or its form.
  bool ShowDialog();
  // Resets and hides the dialog when it is visible.
  void CloseIfVisible();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  // Enter sends, Escape and the window's close reset and hide.
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnControlClick(plat::skin::CtrlBase* control);
  void OnTextChanged();
  void Send();
  void ShowTooShort(bool tooShort);
  void FocusText();
  void ResetAndClose();
  void ForgetForm();

  IFeedbackDlgHost& host_;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* okBtn_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
  plat::skin::CtrlBase* desc_ = nullptr;
  plat::skin::CtrlBase* warn_ = nullptr;
  plat::skin::CtrlBase* edit_ = nullptr;
  plat::skin::CtrlBase* upload_ = nullptr;
};

// The texts the dialog shows.
inline const wchar_t* const kFeedbackEmptyText = L"请留下你的宝贵意见，谢谢！";
inline const wchar_t* const kFeedbackSubmittedText = L"感谢你对Tessaly管家的关注，问题反馈已提交，将在后台发送。";
inline const wchar_t* const kFeedbackFailedText = L"问题反馈未能提交，请稍后再试。";
inline const wchar_t* const kFeedbackCaption = L"提示";
