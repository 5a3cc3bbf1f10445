#pragma once

#include <string>

#include "SkinKit/AboutHost.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/UiMessages.h"

// The About dialog: the skin's form "AboutDUI" with the product version, a link to the web
// site (only an http or https address is opened) and two buttons that close it. One
// instance lives in the application object and is shown again and again with DoModal; the form and its controls are found anew at every
// creation and dropped with the window. A control the form lacks is skipped. GUI thread
// only; host outlives the dialog.
class CAboutDlg : public plat::ui::Dialog {
 public:
  explicit CAboutDlg(IAboutHost& host);
  ~CAboutDlg() override;

  // Creates the dialog and runs it modally (owned by the centring window when it is one);
  // -1 when there is no skin or the skin has no "AboutDUI" form, else IDCANCEL. While it is
  // open already, only brings it to the front and answers 0.
  plat::ui::INT_PTR DoModal();
  // The window to centre over at the next showing; null or a dead handle centres on the
  // screen.
  void SetCentreWindow(plat::HWND window) { centreWnd_ = window; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  // Opens the address, an http or https one, in the desktop's browser: xdg-open without a
  // shell, not waited for.
  virtual void OpenWebSite(const std::wstring& address);

 private:
  void OnControlClick(plat::skin::CtrlBase* control);
  void BringToFront();
  void ShowVersion();
  void ForgetForm();

  IAboutHost& host_;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* closeBtn_ = nullptr;
  plat::skin::CtrlBase* okBtn_ = nullptr;
  plat::skin::CtrlBase* webSiteBtn_ = nullptr;
  plat::skin::CtrlBase* captionStatic_ = nullptr;
  plat::skin::CtrlBase* versionStatic_ = nullptr;
  plat::HWND centreWnd_ = nullptr;
};

// The version as the About dialog shows it: a version of four parts without its build
// number ("1.5.0.33" gives "1.5.0"); a shorter one whole ("1.0" stays "1.0").
std::wstring AboutVersion(const std::wstring& version);
