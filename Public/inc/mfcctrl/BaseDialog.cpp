/*
 * Draws and runs a dialog's own caption band and buttons, and passes mouse input on to a list of
 * drawn controls. OnInitDialog prepares pictures, layout and control list in that order, then sets
 * initialised_, before which OnSize lays out nothing and OnPaint draws nothing. LayoutCaption
 * places the buttons and leaves in dragEdge_ the x where they begin, which InCaption uses to tell
 * a window drag from a press on a control. Painting goes from OnPaint to DrawBackground alone;
 * DrawBorder and DrawCaption are there for a derived class to call from its own drawing.
 */
#include "mfcctrl/BaseDialog.h"

#include "Untils/Untils.h"
#include "mfcctrl/ImageHelpers.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;
using plat::BOOL;
using plat::POINT;

namespace {

constexpr int kBandHeight = 35;
constexpr int kCloseId = 1;
constexpr int kMaxId = 2;
constexpr int kMinId = 3;
constexpr int kRestoreId = 4;

std::wstring ImageFolder() {
  std::wstring dir;
  Untils::GetModuleDir(dir);
  return dir + L"/images/BkImage/";
}

void SetUpButton(CDUIBitmapButton& button, const std::wstring& folder, const wchar_t* base, int id, bool visible) {
  button.LoadStateImages(folder, base);
  button.SetID(id);
  button.SetVisible(visible ? plat::TRUE : plat::FALSE);
}

}  // namespace

CBaseDialog::CBaseDialog() : captionFont_(L"微软雅黑", 20, FW_NORMAL) {}

// The window goes while this class's members still exist. Virtual calls made during it reach this
// class's versions, since the derived part is already destroyed.
CBaseDialog::~CBaseDialog() { DestroyWindow(); }

BOOL CBaseDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  // Everything starts hidden, because ListCaptionButtons goes by visibility: a button that
  // SetUpCaptionButtons passes over must not be listed.
  for (CDUIBitmapButton* button : {&m_btnMax, &m_btnRestore, &m_btnMin, &m_btnClose}) button->SetVisible(plat::FALSE);
  const std::wstring folder = ImageFolder();
  if (m_bCaptionFrame) LoadImageToMemory(folder + L"TopFrame.png", &captionImage_);
  SetUpCaptionButtons(folder);
  if (m_bLayered) ModifyStyleEx(GetSafeHwnd(), 0, WS_EX_LAYERED);
  LayoutCaption(ClientWidth());
  ListCaptionButtons();
  initialised_ = true;
  return plat::TRUE;
}

// The buttons are laid out on the band only, so without the caption frame there are none.
void CBaseDialog::SetUpCaptionButtons(const std::wstring& folder) {
  if (!m_bCaptionFrame) return;
  SetUpButton(m_btnClose, folder, L"Common_CloseBtnBk", kCloseId, true);
  if (m_bMaxBox) SetUpButton(m_btnMax, folder, L"common_max", kMaxId, true);
  if (m_bMaxBox) SetUpButton(m_btnRestore, folder, L"common_restore", kRestoreId, false);
  if (m_bMinBox) SetUpButton(m_btnMin, folder, L"common_min", kMinId, true);
}

void CBaseDialog::ListCaptionButtons() {
  if (m_btnClose.IsVisible()) m_controls.Add(&m_btnClose);
  if (m_btnMax.IsVisible()) m_controls.Add(&m_btnMax);
  // The restore button is still hidden at this point, so the maximise button's visibility decides
  // for both. Listed now, it only needs to be made visible later.
  if (m_btnMax.IsVisible()) m_controls.Add(&m_btnRestore);
  if (m_btnMin.IsVisible()) m_controls.Add(&m_btnMin);
  // This reaches the controls listed so far, not those a derived class adds afterwards.
  for (CDUIBase* control : m_controls.Controls()) control->SetOwner(GetSafeHwnd());
}

// Works from the right edge inwards, each button moving dragEdge_ further left. With width 400 and
// both boxes, close spans 367 to 395, maximise and restore share 341 to 367, minimise spans 315 to
// 335, and dragEdge_ ends at 315.
void CBaseDialog::LayoutCaption(int width) {
  if (!m_bCaptionFrame) return;
  m_btnClose.SetRect(width - 33, 7, width - 5, 27);
  dragEdge_ = width - 33;
  if (m_bMaxBox) {
    m_btnMax.SetRect(dragEdge_ - 26, 7, dragEdge_, 27);
    m_btnRestore.SetRect(dragEdge_ - 26, 7, dragEdge_, 27);
    dragEdge_ -= 26;
  }
  if (m_bMinBox) {
    m_btnMin.SetRect(dragEdge_ - 26, 7, dragEdge_ - 6, 27);
    dragEdge_ -= 26;
  }
}

int CBaseDialog::ClientWidth() const {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  return Width(client);
}

bool CBaseDialog::InCaption(POINT point) const {
  return m_bCaptionFrame && point.y < kBandHeight && point.x < dragEdge_;
}

void CBaseDialog::DrawBackground(DC& dc) {
  if (m_bCaptionFrame) DrawThreeSlice(captionImage_, dc, RECT{0, 0, ClientWidth(), kBandHeight}, 5, 5);
  m_controls.Draw(dc);
}

void CBaseDialog::DrawBorder(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const Pen previous = dc.SelectPen(CreatePen(PS_SOLID, 1, RGB(170, 170, 170)));
  dc.MoveTo(0, kBandHeight);
  dc.LineTo(0, client.bottom - 1);
  dc.LineTo(client.right - 1, client.bottom - 1);
  dc.LineTo(client.right - 1, kBandHeight - 1);
  dc.SelectPen(previous);
}

void CBaseDialog::DrawCaption(DC& dc, const std::wstring& text) {
  const Font previous = dc.SelectFont(captionFont_);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.TextOut(12, 8, text);
  dc.SelectFont(previous);
}

void CBaseDialog::OnSysCommand(plat::WPARAM, plat::LPARAM) {
  // The default handling has to come first: it carries out the command, and IsZoomed below must
  // see the resulting state.
  Default();
  if (!m_bMaxBox) return;
  const bool zoomed = IsZoomed(GetSafeHwnd());
  m_btnRestore.SetVisible(zoomed ? plat::TRUE : plat::FALSE);
  m_btnMax.SetVisible(zoomed ? plat::FALSE : plat::TRUE);
  // One rectangle is enough, as both buttons occupy the same place.
  InvalidateRect(GetSafeHwnd(), m_btnMax.GetRect(), plat::FALSE);
}

plat::LRESULT CBaseDialog::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // OnSysCommand already runs the default handling, so the message is not passed to the base as
  // well, which could carry it out twice.
  if (message != plat::WM_SYSCOMMAND) return Dialog::WindowProc(message, wParam, lParam);
  OnSysCommand(wParam, lParam);
  return 0;
}

void CBaseDialog::OnSize(plat::UINT type, int cx, int cy) {
  // Sizes that arrive before initialisation can be skipped, since OnInitDialog lays the band out
  // for the current width itself.
  if (initialised_) LayoutCaption(cx);
  Dialog::OnSize(type, cx, cy);
}

void CBaseDialog::OnPaint(DC& dc) {
  if (!initialised_) return;
  // The buffer is kept between paints, so translucent drawing would build up on the last picture
  // unless it is cleared first.
  if (m_bRebuildBuffer) BackBuffer().Clear(Color{0, 0, 0, 0});
  dc.SetBkMode(TRANSPARENT);
  DrawBackground(dc);
}

void CBaseDialog::OnLButtonDown(plat::UINT flags, POINT point) {
  if (InCaption(point)) {
    // Reported as a press on a system caption, the click lets the system move the window. It is
    // posted, so this handler finishes before the move begins, and the controls never see the
    // press.
    plat::PostMessage(GetSafeHwnd(), WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(HTCAPTION), 0);
  } else {
    // With the capture held, a release outside the window still arrives at OnLButtonUp.
    SetCapture(GetSafeHwnd());
    m_controls.ButtonDown(point.x, point.y);
  }
  InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
  Dialog::OnLButtonDown(flags, point);
}

void CBaseDialog::OnLButtonUp(plat::UINT flags, POINT point) {
  ReleaseCapture();
  m_controls.ButtonUp(point.x, point.y);
  InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
  Dialog::OnLButtonUp(flags, point);
}

void CBaseDialog::OnMouseMove(plat::UINT flags, POINT point) {
  TrackMouseLeave(GetSafeHwnd(), tracking_);
  m_controls.MouseMove(point.x, point.y);
  Dialog::OnMouseMove(flags, point);
}

void CBaseDialog::OnMouseLeave() {
  // Cleared so that the next mouse move asks for a leave notice again.
  tracking_ = false;
  m_controls.MouseLeft();
  Dialog::OnMouseLeave();
}

void CBaseDialog::OnDestroy() {
  captionImage_ = Image();
  m_controls.ReleaseImages();
  Dialog::OnDestroy();
}
