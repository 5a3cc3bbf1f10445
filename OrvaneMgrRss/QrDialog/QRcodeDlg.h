#pragma once

#include <memory>
#include <string>

#include "mfcctrl/BaseDialog.h"
#include "mfcctrl/ShadowWnd.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

// "分享到微信朋友圈": shows a QR picture at 210 x 210 pixels with the hint to scan it with
// WeChat. 280 x 330, drawn by itself with a drop shadow; dragged by any point outside its
// close button. The close button and Esc end it with IDCANCEL, Enter with IDOK.
//
// The picture file is the dialog's from its construction: it is removed from disk when the
// window goes (or with the object when it never ran), also when it could not be read. A
// missing or unreadable file shows the panel without the picture. The page makes it on its stack on WM_RSS_SHOW_QRCODE. GUI thread only.
class QRcodeDlg : public CBaseDialog {
 public:
  static constexpr int kCloseId = 1;

  explicit QRcodeDlg(std::wstring imagePath);
  ~QRcodeDlg() override;
  QRcodeDlg(const QRcodeDlg&) = delete;
  QRcodeDlg& operator=(const QRcodeDlg&) = delete;

  // Runs the dialog modally over owner, centred on the screen; the end code, -1 when it
  // could not be made.
  plat::ui::INT_PTR DoModal(plat::HWND owner);

  const std::wstring& ImagePath() const { return m_strImagePath; }

 protected:
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void DrawBackground(plat::ui::DC& dc) override;
  plat::LRESULT OnNcHitTest(plat::POINT screenPoint) override;
  void OnDestroy() override;

 private:
  void DrawPicture(plat::ui::DC& dc) const;
  void DrawTexts(plat::ui::DC& dc) const;
  void RemovePicture();

  std::wstring m_strImagePath;
  std::wstring bkImageFolder_;
  std::wstring shareImageFolder_;
  std::unique_ptr<CShadowWnd> shadow_;
  plat::ui::Font titleFont_;
  plat::ui::Font hintFont_;
  plat::ui::Image picture_;
  CDUIBitmapButton close_;
};
