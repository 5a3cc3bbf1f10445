#pragma once

#include <string>

#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/Controls/DUIListCtrl.h"
#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "plat/ui/Image.h"
#include "plat/ui/Window.h"

// The drop-down list under the address bar's arrows: one borderless, topmost popup per
// process, made on first use and reused, drawn with per-pixel alpha over a stretched
// background. It hides as soon as it loses the focus, the application is deactivated or
// an entry is picked. GUI thread only. The object deletes itself when its window is
// destroyed.
class CAddrListDlg : public plat::ui::Window {
 public:
  static constexpr int kRowHeight = CDUIListCtrl::kRowHeight;
  static constexpr int kMaxRows = 10;

  // The window, created on the first call with pictures from "images/MyDocImg" under the
  // program folder; nullptr when it cannot be created.
  static CAddrListDlg* GetInstance();
  // The same, with the pictures of another folder for the first call.
  static CAddrListDlg* GetInstance(const std::wstring& imageDir);

  // Fills and shows the list at the request's position, or hides it (show flag 0, or no
  // entry left after the hidden roots are dropped). Takes the request's entries.
  void ShowList(tagAddrListParam& request);
  // Tells the owner the list closed, hides the window and empties the list.
  void Hide();

  const CDUIListCtrl& List() const { return list_; }
  const CDUIScrollCtrl& ScrollBar() const { return bar_; }
  int GetOffset() const { return offset_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  void OnKillFocus(plat::HWND newFocus) override;
  void OnTimer(plat::UINT_PTR id) override;

 private:
  explicit CAddrListDlg(const std::wstring& imageDir);
  ~CAddrListDlg() override;

  void HideQuietly();
  void Layout(int count);
  void ScrollTo(int position);
  plat::LRESULT OnBarScroll(int code, int position);
  void OnListScroll(int wanted);

  std::wstring imageDir_;
  CDUIListCtrl list_;
  CDUIScrollCtrl bar_;
  plat::ui::Image background_;
  plat::HWND listOwner_ = nullptr;
  bool shown_ = false;
  int offset_ = 0;
  int width_ = 200;
  int height_ = 300;
};
