#pragma once

#include "NoteClient/INoteDownload.h"
#include "NoteDownload/TimeLeft.h"
#include "plat/Clock.h"
#include "plat/msg/WindowTimers.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The download progress of the note client's package, on the module skin's form
// "LoadInstFileDUI" (window text "下载进度", caption "正在下载......"): " 正在下载 Notara",
// the bar, the time left ("剩余 --分--秒" until the speed gives an estimate) and "取消". The
// download starts when the dialog opens over its owner (none: nothing starts, the dialog
// only waits to be closed), and is read once a second. Once it succeeded the dialog ends
// with IDOK; once it failed it shows "下载Notara失败！" and its button "确定" ends it with
// kFailed. "取消", the close button and Esc stop the download and end it with IDCANCEL;
// Enter does nothing. Topmost, centred on the screen.
//
// One DoModal per object. GUI thread; download, skin, timers and clock outlive it.
class CCLoadInstFileDlg : public plat::ui::Dialog {
 public:
  static constexpr plat::UINT_PTR kTickTimer = 1;
  static constexpr plat::UINT kTickMs = 1000;
  static constexpr plat::ui::INT_PTR kFailed = 3;

  CCLoadInstFileDlg(INoteDownload& download, plat::skin::Skin* skin, plat::IWindowTimers& timers, plat::Clock& clock,
                    plat::HWND owner);
  ~CCLoadInstFileDlg() override;
  CCLoadInstFileDlg(const CCLoadInstFileDlg&) = delete;
  CCLoadInstFileDlg& operator=(const CCLoadInstFileDlg&) = delete;

  // Creates the dialog and runs it modally: IDOK, IDCANCEL or kFailed; -1, with nothing
  // started, without the skin's form.
  plat::ui::INT_PTR DoModal();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnOK() override {}
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void ShowProgress(const INoteDownload::Progress& progress);
  void Succeeded();
  void Failed();
  void ForgetControls();

  INoteDownload* const m_pRequest;
  plat::skin::Skin* const skin_;
  plat::IWindowTimers& timers_;
  plat::Clock& clock_;
  const plat::HWND m_hOwner;
  bool m_bDone = false;    // the download succeeded
  bool m_bFailed = false;  // it failed; the button only closes
  CTimeLeftEstimate m_estimate;
  plat::skin::CtrlBase* captionStatic_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* noteStatic_ = nullptr;
  plat::skin::CtrlBase* progress_ = nullptr;
  plat::skin::CtrlBase* leftStatic_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
};
