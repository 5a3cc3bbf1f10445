/*
 * Creates, paints and drives the message box window. Creation loads the images, sizes and centres
 * the window and places text and controls, and only then starts the automatic close. Mouse
 * messages go to controls_; a click comes back to WindowProc as UM_DUI_CLICK with the control's id
 * and ends in OnOK, OnCancel or a flipped check state. Painting only reads the settings and this
 * state, so a change becomes visible through Invalidate.
 */
#include "DlgMsgBox.h"

#include <memory>
#include <utility>

#include "MsgBoxLayout.h"
#include "MsgBoxPaths.h"
#include "mfcctrl/DuiMessages.h"
#include "mfcctrl/ImageHelpers.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;
using namespace msgbox;
using plat::POINT;
using plat::UINT;

namespace {

constexpr plat::UINT_PTR kCloseTimer = 1;
constexpr UINT kTickMs = 100;
constexpr COLORREF kTitleColor = RGB(108, 0, 182);
constexpr COLORREF kBodyColor = RGB(253, 253, 253);
constexpr COLORREF kBorderColor = RGB(170, 170, 170);
constexpr COLORREF kTextColor = RGB(55, 55, 55);
constexpr COLORREF kNoteColor = RGB(132, 132, 132);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// DT_NOPREFIX keeps an "&" in the message as a plain character instead of an underline mark.
constexpr UINT kMessageFlags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
const NineGrid kShadowMargins{27, 23, 27, 31, false};

// The id given here is what OnControlClick later receives, and the owner must be the box's own
// window for the click to reach its WindowProc.
void SetUpButton(CDUIBitmapButton& button, int id, plat::HWND owner, const RECT& rect) {
  button.SetID(id);
  button.SetOwner(owner);
  button.SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace

// checkState_ reads the member settings_, not the moved-from parameter, so settings_ has to be
// declared before it in the class.
CDlgMsgBox::CDlgMsgBox(MsgBoxSettings settings)
    : settings_(std::move(settings)),
      checkState_(InitialCheckState(settings_.buttonFlags)),
      messageRect_(kMessageRect),
      messageFont_(L"微软雅黑", -14),
      checkFont_(L"微软雅黑", -12),
      noteFont_(L"微软雅黑", -12) {}

// Destroying the window here, while this class is still whole, lets OnDestroy and the other
// overrides run; in the base destructor they would no longer be reached.
CDlgMsgBox::~CDlgMsgBox() { DestroyWindow(); }

plat::BOOL CDlgMsgBox::Create(plat::HWND parent) {
  // A handle that matches no window is dropped, so the box is then created and centred without a
  // parent.
  parent_ = Window::FromHandle(parent) ? parent : nullptr;
  return CreateEx(WS_EX_TOOLWINDOW, L"#32770", settings_.caption, WS_POPUP | WS_SYSMENU, RECT{0, 0, kWidth, kHeight},
                  parent_);
}

plat::LRESULT CDlgMsgBox::WindowProc(UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The shadow sees each message first, clicks included, before the box handles it.
  shadow_.OnOwnerMessage(message, wParam);
  if (message != UM_DUI_CLICK) return Dialog::WindowProc(message, wParam, lParam);
  OnControlClick(static_cast<int>(wParam));
  return 0;
}

int CDlgMsgBox::OnCreate(CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  // Has to be set before OnInitDialog, which builds the icon's path from it.
  imageDir_ = GetMsgBoxImageDir();
  shadow_.Create(GetSafeHwnd(), BkImageDir() + L"Shadow.png", kShadowMargins);
  return 0;
}

plat::BOOL CDlgMsgBox::OnInitDialog() {
  Dialog::OnInitDialog();
  SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // Centring follows sizing because it depends on the final extent.
  CenterWindow(GetSafeHwnd(), parent_);
  LoadImageToMemory(imageDir_ + IconFileFor(settings_.iconFlags), &icon_);
  LayOutText();
  if (HasCheckBox(settings_.buttonFlags)) SetUpCheckBox(kHeight);
  SetUpButtons(kWidth, kHeight);
  if (settings_.autoCloseMs != 0) plat::SetTimer(GetSafeHwnd(), kCloseTimer, kTickMs);
  return plat::TRUE;
}

void CDlgMsgBox::LayOutText() {
  // The text and its measured width decide both where the message goes and whether PaintTexts adds
  // the recycle note.
  const TextPlacement placement = PlaceMessage(settings_.text, StockTextWidth());
  messageRect_ = placement.message;
  recycleNote_ = placement.recycleNote;
}

// The message's width in the stock font of the window's DC, as the layout rule asks.
int CDlgMsgBox::StockTextWidth() const {
  std::unique_ptr<BufferDC> dc = GetDC(GetSafeHwnd());
  if (!dc) return 0;
  const int width = dc->GetTextExtent(settings_.text).cx;
  ReleaseDC(GetSafeHwnd(), std::move(dc));
  return width;
}

void CDlgMsgBox::SetUpCheckBox(int h) {
  const std::wstring folder = BkImageDir();
  // Both images are loaded at once, since a click only switches which one PaintCheckBox draws.
  // checkArea_ supplies the hit area.
  LoadImageToMemory(folder + L"TransShutDownUnCheckBox.png", &uncheckedImage_);
  LoadImageToMemory(folder + L"TransShutDownCheckBox.png", &checkedImage_);
  SetUpButton(checkArea_, kCheckId, GetSafeHwnd(), CheckHitRect(h));
  controls_.Add(&checkArea_);
}

void CDlgMsgBox::SetUpButtons(int w, int h) {
  const std::wstring folder = BkImageDir();
  SetUpButton(okButton_, kOkId, GetSafeHwnd(), OkButtonRect(settings_.buttonFlags, w, h));
  okButton_.LoadStateImages(folder, L"Common_Btn_LightBk");
  okButton_.m_clrNormal = okButton_.m_clrHover = okButton_.m_clrPressed = okButton_.m_clrDisabled = kWhite;
  okButton_.SetText((settings_.buttonFlags & kInstallLabel) ? L"安装" : L"确定");
  controls_.Add(&okButton_);
  // Shares kCloseId with the "关闭" button below, so both end in OnCancel.
  SetUpButton(titleClose_, kCloseId, GetSafeHwnd(), TitleCloseRect(w));
  titleClose_.LoadStateImages(folder, L"Common_CloseBtnBk");
  controls_.Add(&titleClose_);
  // With a single button, closeButton_ is never added to controls_, so it is neither drawn nor
  // hit.
  if (settings_.buttonFlags & kOneButton) return;
  SetUpButton(closeButton_, kCloseId, GetSafeHwnd(), CloseLabelButtonRect(w, h));
  closeButton_.LoadStateImages(folder, L"TransPauseBtn");
  closeButton_.SetText(L"关闭");
  controls_.Add(&closeButton_);
}

void CDlgMsgBox::OnTimer(plat::UINT_PTR id) {
  if (id != kCloseTimer || settings_.autoCloseMs == 0) return Dialog::OnTimer(id);
  elapsedMs_ += kTickMs;
  // Closes on the first tick beyond the limit: 250 closes at 300, while 300 is still equal at the
  // third tick and closes at 400.
  if (settings_.autoCloseMs >= elapsedMs_) return;
  // Stopped before OnOK so that no further tick can close the box a second time.
  plat::KillTimer(GetSafeHwnd(), kCloseTimer);
  OnOK();
}

void CDlgMsgBox::OnControlClick(int id) {
  if (id == kCheckId) {
    // Flips the state and leaves the box open; the last value is what GetCheckState hands out
    // after the modal loop.
    checkState_ = checkState_ ? 0 : 1;
    Invalidate();
  }
  if (id == kOkId) OnOK();
  if (id == kCloseId) OnCancel();
}

// FALSE skips erasing the background, which OnPaint fills itself.
void CDlgMsgBox::Invalidate() const { InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE); }

void CDlgMsgBox::OnPaint(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // The frame fills the client area, so it must come before the controls, icon and texts drawn
  // over it.
  PaintFrame(dc, client);
  controls_.Draw(dc);
  if (!icon_.IsNull()) dc.DrawImage(icon_, kIconRect);
  PaintTexts(dc);
  if (HasCheckBox(settings_.buttonFlags)) PaintCheckBox(dc, client.bottom);
}

// The title band and the body (the row between them stays unpainted), and the caption.
// The body's left, bottom and right edges are a grey line: over a white window the box
// keeps its outline also where no compositing manager draws its shadow.
void CDlgMsgBox::PaintFrame(DC& dc, const RECT& client) const {
  dc.SetBkMode(TRANSPARENT);
  dc.FillRect(RECT{0, 0, client.right, kBandHeight}, CreateSolidBrush(kTitleColor));
  dc.FillRect(RECT{0, kBandHeight + 1, client.right, client.bottom}, CreateSolidBrush(kBodyColor));
  const Brush border = CreateSolidBrush(kBorderColor);
  dc.FillRect(RECT{0, kBandHeight + 1, 1, client.bottom}, border);
  // Right and bottom edges of a RECT are exclusive: in a client 400 wide this fills column 399
  // alone.
  dc.FillRect(RECT{client.right - 1, kBandHeight + 1, client.right, client.bottom}, border);
  dc.FillRect(RECT{0, client.bottom - 1, client.right, client.bottom}, border);
  dc.SelectFont(messageFont_);
  dc.SetTextColor(kWhite);
  RECT caption = kCaptionRect;
  dc.DrawText(settings_.caption, &caption, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CDlgMsgBox::PaintTexts(DC& dc) const {
  dc.SelectFont(messageFont_);
  dc.SetTextColor(kTextColor);
  // A copy, because DrawText takes a pointer to a rectangle it may change, and this method is
  // const.
  RECT message = messageRect_;
  dc.DrawText(settings_.text, &message, kMessageFlags);
  if (!recycleNote_) return;
  dc.SelectFont(noteFont_);
  dc.SetTextColor(kNoteColor);
  RECT note = kNoteRect;
  dc.DrawText(kRecycleNote, &note, kMessageFlags);
}

void CDlgMsgBox::PaintCheckBox(DC& dc, int h) const {
  const Image& box = checkState_ ? checkedImage_ : uncheckedImage_;
  // A missing image is skipped, and the label is still drawn.
  if (!box.IsNull()) dc.DrawImage(box, CheckImageRect(h));
  dc.SelectFont(checkFont_);
  dc.SetTextColor(kTextColor);
  RECT label = kCheckLabelRect;
  dc.DrawText(settings_.checkText, &label, DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CDlgMsgBox::OnLButtonDown(UINT flags, POINT point) {
  if (CDUIBase* hit = controls_.FirstHit(point.x, point.y)) {
    // Capture brings the button release here even when the pointer has left the window, so a
    // pressed control is not left pressed.
    SetCapture(GetSafeHwnd());
    hit->OnLButtonDown(point.x, point.y);
  } else {
    // A press outside the controls is passed on as one on a caption, which lets the user drag the
    // box by its whole surface. Posting lets this handler finish before the move begins.
    plat::PostMessage(GetSafeHwnd(), WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(HTCAPTION), 0);
  }
  Invalidate();
  Dialog::OnLButtonDown(flags, point);
}

void CDlgMsgBox::OnLButtonUp(UINT flags, POINT point) {
  // Released first, so the mouse is already free if the click closes the box.
  ReleaseCapture();
  controls_.ButtonUp(point.x, point.y);
  Invalidate();
  Dialog::OnLButtonUp(flags, point);
}

void CDlgMsgBox::OnMouseMove(UINT flags, POINT point) {
  TrackMouseLeave(GetSafeHwnd(), tracking_);
  controls_.MouseMove(point.x, point.y);
  Dialog::OnMouseMove(flags, point);
}

void CDlgMsgBox::OnMouseLeave() {
  // A leave notice is given once per request; clearing the flag lets the next mouse move ask for
  // another.
  tracking_ = false;
  controls_.MouseLeft();
  Invalidate();
  Dialog::OnMouseLeave();
}

void CDlgMsgBox::OnDestroy() {
  // The images are dropped with the window, not kept until the object itself ends.
  controls_.ReleaseImages();
  checkedImage_ = Image();
  uncheckedImage_ = Image();
  icon_ = Image();
  Dialog::OnDestroy();
}
