/*
 * Paints the share pop-up and carries out one click on it. A browser target gets an address built
 * from the stored texts and settings_, handed to the openUrl hook; WeChat gets a QR picture
 * written to disk, whose path is posted to the page window. SetLink has to run before the pop-up
 * is shown, because the click handlers read the texts and the page window from the members it
 * fills. After a click the pop-up ends whether or not the target could be served, so a failure
 * leaves its trace in the log or, for the QR picture, in a message box as well.
 */
#include "ShareLinkPopup/ShareLinkDlg.h"

#include "Log/Log.h"
#include "OrvaneMsgBox.h"
#include "ShareLinkPopup/QrPicture.h"
#include "Untils/WebAddress.h"
#include "plat/FileSystem.h"
#include "plat/Process.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"

using namespace plat::ui;
using sharelink::ShareTarget;

namespace {

constexpr int kPanelWidth = 501;
constexpr int kPanelHeight = 223;
constexpr int kBandBottom = 30;
constexpr COLORREF kBand = RGB(108, 0, 182);
constexpr plat::UINT kBoxOk = 1;
constexpr plat::UINT kBoxIconInfo = 32;

void ShowBox(plat::HWND parent, const std::wstring& text) {
  UMessageBox(parent, text.c_str(), L"提示", kBoxOk, kBoxIconInfo, 0, 0, nullptr, nullptr);
}

}  // namespace

ShareLinkDlg::ShareLinkDlg(sharelink::ShareLinkSettings settings, Hooks hooks)
    : CRssPopupDlg(kPanelWidth, kPanelHeight),
      settings_(std::move(settings)),
      hooks_(std::move(hooks)),
      font_(L"微软雅黑", -14, FW_NORMAL) {
  // Empty hooks are filled here once, so the handlers call them without a test; calling an empty
  // std::function would throw std::bad_function_call.
  if (!hooks_.openUrl) hooks_.openUrl = plat::OpenWithDefaultApp;
  if (!hooks_.showError) hooks_.showError = ShowBox;
  if (hooks_.picturePath.empty()) hooks_.picturePath = sharelink::QrPicturePath();
}

ShareLinkDlg::~ShareLinkDlg() = default;

void ShareLinkDlg::SetLink(const sharelink::ShareLinkFields& fields, plat::HWND page) {
  m_strPubName = fields.pubName;
  m_strTitle = fields.title;
  m_strShareUrl = fields.shareUrl;
  m_strQrUrl = fields.qrUrl;
  m_hParent = page;
}

plat::BOOL ShareLinkDlg::OnInitDialog() {
  CRssPopupDlg::OnInitDialog();
  // Cross and text button share kCloseId, so both take the default branch of OnControlClick. Their
  // places are counted from the right and bottom edges: the cross spans 501 - 37 = 464 to 501 - 9
  // = 492, while the four target buttons stand at fixed coordinates and do not follow a changed
  // panel size.
  AddButton(closeCross_, kCloseId, {kPanelWidth - 37, 7, kPanelWidth - 9, 27}, Folder::kBackground,
            L"Common_CloseBtnBk_n.png", L"Common_CloseBtnBk_o.png", L"Common_CloseBtnBk_p.png");
  AddButton(qzone_, kQzoneId, {144, 103, 254, 145}, Folder::kShare, L"qqzomeBtn_n.png", L"qqzomeBtn_h.png",
            L"qqzomeBtn_p.png");
  AddButton(sina_, kSinaId, {20, 103, 130, 145}, Folder::kShare, L"sinaBtn_n.png", L"sinaBtn_h.png", L"sinaBtn_p.png");
  AddButton(tencent_, kTencentId, {268, 103, 378, 145}, Folder::kShare, L"tencentBtn_n.png", L"tencentBtn_h.png",
            L"tencentBtn_p.png");
  AddButton(weChat_, kWeChatId, {390, 103, 474, 145}, Folder::kShare, L"WeChatBtn_n.png", L"WeChatBtn_h.png",
            L"WeChatBtn_p.png");
  AddButton(closeText_, kCloseId, {kPanelWidth - 94, kPanelHeight - 33, kPanelWidth - 20, kPanelHeight - 7},
            Folder::kBackground, L"TransPauseBtn_n.png", L"TransPauseBtn_o.png", L"TransPauseBtn_p.png");
  closeText_.SetText(L"关闭");
  return plat::TRUE;
}

void ShareLinkDlg::DrawBackground(DC& dc) {
  dc.FillSolidRect(RECT{0, 0, kPanelWidth, kPanelHeight}, RGB(255, 255, 255));
  dc.FillSolidRect(RECT{0, 0, kPanelWidth, kBandBottom}, kBand);
  // The font selected before is kept and put back ahead of the base class's drawing, which uses
  // the same device context.
  const Font previous = dc.SelectFont(font_);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(235, 235, 235));
  RECT caption{10, 6, 300, 31};
  dc.DrawText(L"分享", &caption, DT_SINGLELINE | DT_END_ELLIPSIS);
  dc.SetTextColor(RGB(155, 155, 155));
  RECT prompt{30, 70, 180, 92};
  dc.DrawText(L"将此精彩内容分享到：", &prompt, DT_SINGLELINE | DT_END_ELLIPSIS);
  dc.SelectFont(previous);
  CRssPopupDlg::DrawBackground(dc);
}

void ShareLinkDlg::OnControlClick(int id) {
  switch (id) {
    case kSinaId:
      OpenTarget(ShareTarget::kSina, L"ShareLinkDlg::OnBtnClickedSina", L"订阅号新浪微博分享，订阅号：%s");
      break;
    case kTencentId:
      OpenTarget(ShareTarget::kTencent, L"ShareLinkDlg::OnBtnClickedTencent", L"订阅号腾讯微博分享，订阅号：%s");
      break;
    case kQzoneId:
      OpenTarget(ShareTarget::kQzone, L"ShareLinkDlg::OnBtnClickedQQzone", L"订阅号QQ空间分享，订阅号：%s");
      break;
    case kWeChatId:
      OnBtnClickedWeChat();
      break;
    default:
      break;
  }
  // Reached from each case, the close buttons included. It comes after the handlers, so an error
  // box raised by the WeChat one still has the pop-up's window as its parent.
  EndDialog(IDCANCEL);
}

void ShareLinkDlg::OpenTarget(ShareTarget target, const wchar_t* handler, const wchar_t* logText) {
  MGR_LOG(CLog::kInfo, handler, logText, m_strPubName.c_str());
  const sharelink::ShareLinkFields fields{m_strPubName, m_strTitle, m_strShareUrl, m_strQrUrl};
  const std::wstring address = sharelink::TargetAddress(target, fields, settings_);
  // The address begins with a page setting that config.ini can replace, so its kind is tested
  // here, before it reaches the program that opens addresses.
  if (!Untils::IsWebAddress(address)) {
    MGR_LOG(CLog::kError, handler, L"not a web address: %s", address.c_str());
    return;
  }
  // The hook takes UTF-8, whereas the address is built as a wide string. A result other than
  // ERROR_SUCCESS is logged and nothing is tried again.
  const plat::DWORD result = hooks_.openUrl(plat::ToUtf8(address));
  if (result != plat::ERROR_SUCCESS) MGR_LOG(CLog::kError, handler, L"xdg-open failed: %u", result);
}

// The page is asked to show the picture only once it is written; otherwise the user is told.
void ShareLinkDlg::OnBtnClickedWeChat() {
  MGR_LOG(CLog::kInfo, L"ShareLinkDlg::OnBtnClickedWeChat", L"订阅号微信分享，订阅号：%s", m_strPubName.c_str());
  const sharelink::QrPictureResult result = sharelink::WriteQrPicture(m_strQrUrl, hooks_.picturePath);
  if (result == sharelink::kQrPictureWritten) {
    // The path travels as a heap string of its own, since this dialog, often a stack object, may
    // be gone when the page handles the message.
    auto path = std::make_unique<std::wstring>(plat::FromUtf8(hooks_.picturePath));
    if (plat::PostOwnedMessage(m_hParent, WM_RSS_SHOW_QRCODE, std::move(path))) return;
    // With no message under way, no page will show the picture and remove it afterwards, so the
    // file is deleted here. After a successful post it has to stay, as the page still needs it.
    plat::RemoveFile(hooks_.picturePath);
    MGR_LOG(CLog::kError, L"ShareLinkDlg::OnBtnClickedWeChat", L"no page to show the QR code");
    return;
  }
  MGR_LOG(CLog::kInfo, L"ShareLinkDlg::OnBtnClickedWeChat", L"订阅分享微信二维码生成失败！(%d)",
          static_cast<int>(result));
  hooks_.showError(GetSafeHwnd(), L"二维码生成失败。");
}
