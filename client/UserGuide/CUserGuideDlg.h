#pragma once

#include "plat/skin/Skin.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// The first user guide: a child of the main window at its top-left corner, on the form
// "UserGuideUI": "RssGuideGoBtn" asks the main window for the full-screen guide (1298),
// "CancleGuideBtnRss" closes the tip and asks for the floating window (1299). Both are
// sent, so they run before the click returns. Without the form the tip is an empty window.
// GUI thread only; the skin outlives the window.
class CUserGuideDlg : public plat::ui::Dialog {
 public:
  explicit CUserGuideDlg(plat::skin::Skin* skin) : skin_(skin) {}
  ~CUserGuideDlg() override;
  CUserGuideDlg(const CUserGuideDlg&) = delete;
  CUserGuideDlg& operator=(const CUserGuideDlg&) = delete;

  // Creates the tip in the main window at (0, 0) and shows it; false when no window could
  // be made.
  bool Create(plat::HWND mainWindow);

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnDestroy() override;

 private:
  void OnControlClick(plat::skin::CtrlBase* control);

  plat::skin::Skin* skin_;
  plat::HWND main_ = nullptr;
  plat::skin::IUIFormObj* form_ = nullptr;
  plat::skin::CtrlBase* panel_ = nullptr;
  plat::skin::CtrlBase* goBtn_ = nullptr;
  plat::skin::CtrlBase* cancelBtn_ = nullptr;
};
