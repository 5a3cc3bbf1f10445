#pragma once

#include <string>

#include "PopupBase/CRssPopupDlg.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

// "分享到微信朋友圈": shows a QR picture in a 210 x 210 square (at its own size, centred,
// when it fits, so that the code stays crisp) with the hint to scan it with WeChat.
// 280 x 330, drawn by itself with a drop shadow; dragged by any point outside its close
// button. The close button and Esc end it with IDCANCEL, Enter with IDOK.
//
// The picture file is the dialog's from its construction: it is removed from disk when the
// window goes (or with the object when it never ran), also when it could not be read. A
// missing or unreadable file shows the panel without the picture. The page makes it on its
// stack on WM_RSS_SHOW_QRCODE. GUI thread only.
class QRcodeDlg : public CRssPopupDlg {
 public:
  static constexpr int kCloseId = 1;

  explicit QRcodeDlg(std::wstring imagePath);
  ~QRcodeDlg() override;

  // Runs the dialog modally over owner, centred on the screen; the end code, -1 when it
  // could not be made.
  plat::ui::INT_PTR DoModal(plat::HWND owner) { return RunPopup(owner, L"分享到微信朋友圈"); }

  const std::wstring& ImagePath() const { return m_strImagePath; }

 protected:
  plat::BOOL OnInitDialog() override;
  void OnControlClick(int id) override;
  void DrawBackground(plat::ui::DC& dc) override;
  void OnDestroy() override;

 private:
  void DrawPicture(plat::ui::DC& dc) const;
  void DrawTexts(plat::ui::DC& dc) const;
  void RemovePicture();

  std::wstring m_strImagePath;
  plat::ui::Font titleFont_;
  plat::ui::Font hintFont_;
  plat::ui::Image picture_;
  CDUIBitmapButton close_;
};
