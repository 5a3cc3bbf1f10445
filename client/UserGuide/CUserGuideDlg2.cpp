/*
 * Runs a full-screen modal guide: a dark shade, a picture with text near the top-right corner, and
 * two buttons that end it. RunGuide creates the window and stays in the modal loop until
 * WindowProc sees a click on close or go. ButtonRect gives the positions for both the button setup
 * and the text drawing, so the two stay aligned.
 */
#include "UserGuide/CUserGuideDlg2.h"

#include <utility>

#include "mfcctrl/DuiMessages.h"
#include "mfcctrl/ImageHelpers.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr plat::BYTE kShade = 150;
constexpr int kPanelOffset = 470;  // the picture's left edge from the screen's right edge
const wchar_t* const kGuideText = L"把文件拖到桌面上的悬浮窗，即可上传到云端";
// Where the text goes in the picture: in its bubble, above the go button, left of the close.
constexpr RECT kTextInPicture{18, 140, 238, 178};

}  // namespace

CUserGuideDlg2::CUserGuideDlg2(int screenWidth, int screenHeight, std::wstring folder)
    : width_(screenWidth), height_(screenHeight), folder_(std::move(folder)), textFont_(L"微软雅黑", 18, FW_NORMAL) {
  m_bLayered = plat::TRUE;
  m_bRebuildBuffer = plat::TRUE;
}

CUserGuideDlg2::~CUserGuideDlg2() { DestroyWindow(); }

INT_PTR CUserGuideDlg2::RunGuide() {
  // Needed only when no compositor runs; DrawBackground then paints this shot under the shade. It
  // is taken before the window exists, so the guide itself is not in it.
  hasBackdrop_ = !CompositorRuns() && GrabScreen(RECT{0, 0, width_, height_}, backdrop_);
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"#32770", L"", WS_POPUP, RECT{0, 0, width_, height_}, nullptr)) {
    return -1;
  }
  return RunModal();
}

RECT CUserGuideDlg2::ButtonRect(int id) {
  // On a screen 1920 wide left is 1450: the picture spans 1450 to 1870, close starts at 1698 and
  // go at 1600. An unknown id gives an empty rectangle.
  const int left = width_ - kPanelOffset;
  switch (id) {
    case kPictureId:
      return RECT{left, 40, width_ - 50, 310};
    case kCloseId:
      return RECT{left + 248, 158, left + 278, 188};
    case kGoId:
      return RECT{left + 150, 220, left + 244, 250};
    default:
      return RECT{};
  }
}

plat::LRESULT CUserGuideDlg2::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == UM_DUI_CLICK) {
    // The picture is a button too; a click on it is swallowed and the guide stays open.
    if (wParam == static_cast<plat::WPARAM>(kCloseId) || wParam == static_cast<plat::WPARAM>(kGoId)) EndDialog(IDOK);
    return 0;
  }
  return CBaseDialog::WindowProc(message, wParam, lParam);
}

plat::BOOL CUserGuideDlg2::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  SetUpButton(picture_, kPictureId, L"guide_bk_h.png", L"guide_bk_h.png");
  SetUpButton(close_, kCloseId, L"guide_close_n.png", L"guide_close_h.png");
  SetUpButton(go_, kGoId, L"guide_go_n.png", L"guide_go_h.png");
  go_.m_clrNormal = RGB(255, 255, 255);
  go_.SetText(L"我知道了");
  // The window was created without WS_VISIBLE and is shown only now, with its buttons set up.
  SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, 0, 0, width_, height_, SWP_SHOWWINDOW);
  return plat::TRUE;
}

void CUserGuideDlg2::SetUpButton(CDUIBitmapButton& button, int id, const wchar_t* normal, const wchar_t* hover) {
  // The names are joined without a separator, so folder_ has to end in one.
  LoadImageToMemory(folder_ + normal, &button.m_imgNormal);
  LoadImageToMemory(folder_ + hover, &button.m_imgHover);
  const RECT r = ButtonRect(id);
  button.SetRect(r.left, r.top, r.right, r.bottom);
  button.SetID(id);
  button.SetOwner(GetSafeHwnd());
  m_controls.Add(&button);
}

void CUserGuideDlg2::OnDestroy() {
  m_controls.ReleaseImages();
  CBaseDialog::OnDestroy();
}

void CUserGuideDlg2::DrawBackground(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  if (hasBackdrop_) dc.BitBlt(0, 0, width_, height_, backdrop_, 0, 0);
  dc.FillRect(client, Brush{Color{kShade, 0, 0, 0}});
  CBaseDialog::DrawBackground(dc);
  const RECT picture = ButtonRect(kPictureId);
  // With the picture at 1450, 40 the text box runs from 1468 to 1688 across and 180 to 218 down,
  // just short of the close button at 1698 and the go button at 220.
  RECT text = plat::ui::OffsetRect(kTextInPicture, picture.left, picture.top);
  const Font previous = dc.SelectFont(textFont_);
  dc.SetTextColor(RGB(55, 55, 55));
  dc.DrawText(kGuideText, &text, DT_CENTER | DT_WORDBREAK);
  dc.SelectFont(previous);
}
