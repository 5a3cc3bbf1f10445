/*
 * Creates a fixed-size pop-up window, gives it a shadow and runs it modally. RunPopup makes the
 * window, OnCreate works out the picture folders and the shadow, and OnInitDialog places it.
 * AddButton needs those folders and the window handle, so a derived class may call it only after
 * this OnCreate has run. Clicks return through WindowProc to OnControlClick.
 */
#include "PopupBase/CRssPopupDlg.h"

#include "Untils/Untils.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

std::wstring ProgramImages(const wchar_t* folder) {
  std::wstring dir;
  Untils::GetModuleDir(dir);
  return dir + L"/images/" + folder + L"/";
}

}  // namespace

CRssPopupDlg::CRssPopupDlg(int width, int height) : m_nWidth(width), m_nHeight(height) {}

CRssPopupDlg::~CRssPopupDlg() = default;

INT_PTR CRssPopupDlg::RunPopup(plat::HWND owner, const std::wstring& title) {
  if (!CreateEx(0, L"#32770", title, WS_POPUP, RECT{0, 0, m_nWidth, m_nHeight}, owner)) return -1;
  return RunModal();
}

int CRssPopupDlg::OnCreate(CREATESTRUCT* cs) {
  if (CBaseDialog::OnCreate(cs) == -1) return -1;
  bkImageFolder_ = ProgramImages(L"BkImage");
  shareImageFolder_ = ProgramImages(L"ShareImg");
  shadow_ = std::make_unique<CShadowWnd>();
  // A shadow that can't be made is dropped and creation still succeeds, so the pop-up then runs
  // without one.
  if (!shadow_->Create(GetSafeHwnd(), bkImageFolder_ + L"Shadow.png", {27, 23, 27, 31, false})) shadow_.reset();
  return 0;
}

plat::BOOL CRssPopupDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // The size is set before centring, which depends on it.
  MoveWindow(GetSafeHwnd(), 0, 0, m_nWidth, m_nHeight, plat::FALSE);
  CenterWindow(GetSafeHwnd(), nullptr);
  return plat::TRUE;
}

void CRssPopupDlg::AddButton(CDUIBitmapButton& button, int id, const RECT& rect, Folder folder, const wchar_t* normal,
                             const wchar_t* hover, const wchar_t* pressed) {
  const std::wstring& dir = folder == Folder::kShare ? shareImageFolder_ : bkImageFolder_;
  LoadImageFromFile(dir + normal, &button.m_imgNormal);
  LoadImageFromFile(dir + hover, &button.m_imgHover);
  LoadImageFromFile(dir + pressed, &button.m_imgPressed);
  button.SetID(id);
  button.SetOwner(GetSafeHwnd());
  button.SetRect(rect.left, rect.top, rect.right, rect.bottom);
  // The list receives the button's address, so the button must stay alive and in place as long as
  // m_controls can reach it.
  m_controls.Add(&button);
}

plat::LRESULT CRssPopupDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (shadow_ && shadow_->GetSafeHwnd() != nullptr) shadow_->OnOwnerMessage(message, wParam);
  if (message != UM_DUI_CLICK) return CBaseDialog::WindowProc(message, wParam, lParam);
  OnControlClick(static_cast<int>(wParam));
  return 0;
}

// Outside the controls the panel is the caption: a press there drags the window.
plat::LRESULT CRssPopupDlg::OnNcHitTest(plat::POINT screenPoint) {
  // Controls are tested in client coordinates, so a copy is converted; the base gets the untouched
  // screen point.
  plat::POINT point = screenPoint;
  ScreenToClient(GetSafeHwnd(), &point);
  if (m_controls.FirstHit(point.x, point.y) == nullptr) return HTCAPTION;
  return CBaseDialog::OnNcHitTest(screenPoint);
}
