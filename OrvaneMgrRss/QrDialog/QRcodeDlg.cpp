#include "QrDialog/QRcodeDlg.h"

#include "Untils/Untils.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/FileSystem.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr int kQrWidth = 280;
constexpr int kQrHeight = 330;
constexpr RECT kPictureSquare{33, 45, 33 + 210, 45 + 210};
constexpr COLORREF kQrText = RGB(54, 54, 54);

std::wstring ProgramImageFolder(const wchar_t* folder) {
  std::wstring dir;
  Untils::GetModuleDir(dir);
  return dir + L"/images/" + folder + L"/";
}

// The picture at its own size centred in the square when it fits, so that every module
// keeps its whole pixels; shrunk into the square otherwise.
RECT PicturePlace(const Image& picture) {
  const int width = static_cast<int>(picture.GetWidth());
  const int height = static_cast<int>(picture.GetHeight());
  const int side = Width(kPictureSquare);
  if (width > side || height > side) return kPictureSquare;
  const int left = kPictureSquare.left + (side - width) / 2;
  const int top = kPictureSquare.top + (side - height) / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace

QRcodeDlg::QRcodeDlg(std::wstring imagePath)
    : m_strImagePath(std::move(imagePath)), titleFont_(L"微软雅黑", -14, 500), hintFont_(L"微软雅黑", -12, 500) {}

QRcodeDlg::~QRcodeDlg() { RemovePicture(); }

INT_PTR QRcodeDlg::DoModal(plat::HWND owner) {
  if (!CreateEx(0, L"#32770", L"分享到微信朋友圈", WS_POPUP, RECT{0, 0, kQrWidth, kQrHeight}, owner)) {
    RemovePicture();
    return -1;
  }
  return RunModal();
}

void QRcodeDlg::RemovePicture() {
  if (!m_strImagePath.empty()) plat::RemoveFile(m_strImagePath);
}

int QRcodeDlg::OnCreate(CREATESTRUCT* cs) {
  if (CBaseDialog::OnCreate(cs) == -1) return -1;
  bkImageFolder_ = ProgramImageFolder(L"BkImage");
  shareImageFolder_ = ProgramImageFolder(L"ShareImg");
  shadow_ = std::make_unique<CShadowWnd>();
  if (!shadow_->Create(GetSafeHwnd(), bkImageFolder_ + L"Shadow.png", {27, 23, 27, 31, false})) shadow_.reset();
  return 0;
}

plat::BOOL QRcodeDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const plat::HWND self = GetSafeHwnd();
  MoveWindow(self, 0, 0, kQrWidth, kQrHeight, plat::FALSE);
  CenterWindow(self, nullptr);
  LoadImageFromFile(shareImageFolder_ + L"CloseBtn_n.png", &close_.m_imgNormal);
  LoadImageFromFile(shareImageFolder_ + L"CloseBtn_h.png", &close_.m_imgHover);
  LoadImageFromFile(shareImageFolder_ + L"CloseBtn_p.png", &close_.m_imgPressed);
  close_.SetID(kCloseId);
  close_.SetOwner(self);
  close_.SetRect(kQrWidth - 28, 14, kQrWidth - 15, 25);
  m_controls.Add(&close_);
  LoadImageFromFile(m_strImagePath, &picture_);
  return plat::TRUE;
}

plat::LRESULT QRcodeDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (shadow_ && shadow_->GetSafeHwnd() != nullptr) shadow_->OnOwnerMessage(message, wParam);
  if (message != UM_DUI_CLICK) return CBaseDialog::WindowProc(message, wParam, lParam);
  if (wParam == static_cast<plat::WPARAM>(kCloseId)) EndDialog(IDCANCEL);
  return 0;
}

void QRcodeDlg::DrawBackground(DC& dc) {
  dc.FillSolidRect(RECT{0, 0, kQrWidth, kQrHeight}, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  DrawTexts(dc);
  DrawPicture(dc);
  CBaseDialog::DrawBackground(dc);
  const Pen previous = dc.SelectPen(CreatePen(PS_SOLID, 1, RGB(207, 207, 207)));
  for (const int y : {38, kQrHeight - 62}) {
    dc.MoveTo(0, y);
    dc.LineTo(kQrWidth, y);
  }
  dc.SelectPen(previous);
}

void QRcodeDlg::DrawPicture(DC& dc) const {
  if (!picture_.IsNull()) dc.DrawImage(picture_, PicturePlace(picture_));
}

void QRcodeDlg::DrawTexts(DC& dc) const {
  dc.SetTextColor(kQrText);
  Font previous = dc.SelectFont(titleFont_);
  RECT title{10, 10, 130, 31};
  dc.DrawText(L"分享到微信朋友圈", &title, DT_SINGLELINE);
  dc.SelectFont(hintFont_);
  RECT hint{8, kQrHeight - 48, kQrWidth - 8, kQrHeight - 2};
  dc.DrawText(L"打开微信，点击底部的“发现”，使用“扫一扫”即可将网页分享到我的朋友圈。", &hint,
              DT_WORDBREAK | DT_EDITCONTROL);
  dc.SelectFont(previous);
}

// Outside the close button the panel is the caption: a press there drags the window.
plat::LRESULT QRcodeDlg::OnNcHitTest(plat::POINT screenPoint) {
  plat::POINT point = screenPoint;
  ScreenToClient(GetSafeHwnd(), &point);
  if (m_controls.FirstHit(point.x, point.y) == nullptr) return HTCAPTION;
  return CBaseDialog::OnNcHitTest(screenPoint);
}

void QRcodeDlg::OnDestroy() {
  picture_ = Image();
  CBaseDialog::OnDestroy();
  RemovePicture();
}
