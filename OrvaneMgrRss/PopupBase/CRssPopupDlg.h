#pragma once

#include <memory>
#include <string>

#include "mfcctrl/BaseDialog.h"
#include "mfcctrl/ShadowWnd.h"

// A drawn pop-up of the subscription page: a panel of a fixed size with a drop shadow
// ("Shadow.png", margins 27, 23, 27, 31), its drawn controls in m_controls, dragged by any
// point of the panel outside them, run modally centred on the screen. A control's click
// arrives as OnControlClick. Pictures come from images/BkImage and images/ShareImg of the
// program folder. GUI thread only.
class CRssPopupDlg : public CBaseDialog {
 public:
  CRssPopupDlg(const CRssPopupDlg&) = delete;
  CRssPopupDlg& operator=(const CRssPopupDlg&) = delete;

 protected:
  CRssPopupDlg(int width, int height);
  ~CRssPopupDlg() override;

  // Makes the window with the title and runs it modally over owner; the end code, -1 when
  // it could not be made.
  plat::ui::INT_PTR RunPopup(plat::HWND owner, const std::wstring& title);
  virtual void OnControlClick(int id) = 0;

  enum class Folder { kBackground, kShare };
  // Loads the button's normal, hover and pressed pictures from the folder (a missing one
  // leaves that state undrawn), places it and adds it to the controls.
  void AddButton(CDUIBitmapButton& button, int id, const plat::ui::RECT& rect, Folder folder, const wchar_t* normal,
                 const wchar_t* hover, const wchar_t* pressed);

  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  // Sizes and centres the window.
  plat::BOOL OnInitDialog() override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::LRESULT OnNcHitTest(plat::POINT screenPoint) override;

  const int m_nWidth;
  const int m_nHeight;

 private:
  std::wstring bkImageFolder_;
  std::wstring shareImageFolder_;
  std::unique_ptr<CShadowWnd> shadow_;
};
