#pragma once

#include <functional>
#include <string>

#include "PopupBase/CRssPopupDlg.h"
#include "ShareLinkPopup/ShareLink.h"
#include "plat/msg/Messages.h"
#include "plat/ui/Font.h"

// Posted by the pop-up to its page window once the QR picture of the link is written:
// wParam a heap std::wstring with the picture's path, which the page takes with
// plat::AdoptRecord<std::wstring>(wParam) (freeing it also when it does nothing with it)
// and shows in QRcodeDlg, which removes the file. Never posted when no picture was written.
inline constexpr plat::UINT WM_RSS_SHOW_QRCODE = 6000;

// "分享": the pop-up that shares the link of a public account, or of one of its folders, to
// the QQ-zone, Sina Weibo or Tencent Weibo page (opened in the desktop's browser with the
// encoded link and title) or to WeChat (the link's QR picture, posted to the page as
// WM_RSS_SHOW_QRCODE). Any target, the close cross and "关闭" end it (IDCANCEL). 501 x 223,
// drawn by itself with a drop shadow; dragged by any point outside its buttons.
//
// The page makes it on its stack, fills it (SetLink) and runs DoModal while the host says
// the user interface is not locked (code 1254). GUI thread only.
class ShareLinkDlg : public CRssPopupDlg {
 public:
  enum ButtonId { kCloseId = 1, kSinaId = 2, kTencentId = 3, kQzoneId = 4, kWeChatId = 5 };

  struct Hooks {
    // Opens a web address in the desktop's browser; default plat::OpenWithDefaultApp
    // (xdg-open, no shell). Only http and https addresses get here (a page setting of
    // another kind is logged and not opened); the result is only logged.
    std::function<plat::DWORD(const std::string& url)> openUrl;
    // The message box "二维码生成失败。" ("提示", OK) over the pop-up; default UMessageBox.
    std::function<void(plat::HWND parent, const std::wstring& text)> showError;
    // Where the QR picture goes; default QrPicturePath().
    std::string picturePath;
  };

  explicit ShareLinkDlg(sharelink::ShareLinkSettings settings = sharelink::ShareLinkSettings::Load(), Hooks hooks = {});
  ~ShareLinkDlg() override;

  // The texts of ComposeShareLink and the page window that gets WM_RSS_SHOW_QRCODE.
  void SetLink(const sharelink::ShareLinkFields& fields, plat::HWND page);
  // Runs the pop-up modally over owner, centred on the screen; the end code, -1 when it
  // could not be made.
  plat::ui::INT_PTR DoModal(plat::HWND owner) { return RunPopup(owner, L"分享"); }

  std::wstring m_strPubName;
  std::wstring m_strTitle;
  std::wstring m_strShareUrl;
  std::wstring m_strQrUrl;
  plat::HWND m_hParent = nullptr;

 protected:
  plat::BOOL OnInitDialog() override;
  void OnControlClick(int id) override;
  void DrawBackground(plat::ui::DC& dc) override;

 private:
  void OpenTarget(sharelink::ShareTarget target, const wchar_t* handler, const wchar_t* logText);
  void OnBtnClickedWeChat();

  sharelink::ShareLinkSettings settings_;
  Hooks hooks_;
  plat::ui::Font font_;
  CDUIBitmapButton closeCross_;
  CDUIBitmapButton qzone_;
  CDUIBitmapButton sina_;
  CDUIBitmapButton tencent_;
  CDUIBitmapButton weChat_;
  CDUIBitmapButton closeText_;
};
