/*
 * Runs the floating window: it turns mouse input, file drags and posted messages into calls on the
 * host, the tip and the window stash. A drag is judged once on entry, and dropAllowed_ carries
 * that verdict through the later drag events. A drop only posts a record to the window itself, and
 * HandOverDrop passes it to the module afterwards. Moving the window, the hover tip and the tray
 * menu share the mouse handlers, with draggingWindow_, tracking_ and menuState_ keeping them
 * apart.
 */
#include "FloatWindow/CSuspensionDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "FloatWindow/FloatCodes.h"
#include "Log/Log.h"
#include "PlugInContract/ModuleRecords.h"
#include "mfcctrl/ImageHelpers.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;
using plat::LONG;
using plat::POINT;

namespace {

constexpr int kButtonId = 50;
constexpr int kRightGap = 195;
constexpr int kTop = 76;
// The window's width below its arrow: "正在传输1个文件" fits whole.
constexpr RECT kTextArea{6, 62, 124, 92};
constexpr COLORREF kTextColor = RGB(0x36, 0x36, 0x36);
constexpr int kMoveThreshold = 2;
constexpr plat::DWORD kHoverMs = 10;
constexpr int kShowFilePage = 3;
const wchar_t* const kHoverLines[] = {L"拖拽文件到此，", L"即可备份到Tessaly"};
const wchar_t* const kDragText = L"我的文件夹";

// When the range is empty (high below low), low wins, so a window larger than the work area keeps
// its left or top edge in view.
LONG Clamp(LONG value, LONG low, LONG high) { return std::max(low, std::min(value, high)); }

}  // namespace

CSuspensionDlg::CSuspensionDlg(IFloatHost& host, plat::Clock& clock)
    : host_(host), tip_(clock), imageFolder_(plat::FromUtf8(plat::ProgramDir()) + L"/images/SuspensionImg/") {}

CSuspensionDlg::~CSuspensionDlg() { DestroyWindow(); }

bool CSuspensionDlg::Create() {
  workArea_ = host_.WorkArea();
  // On a screen 1920 wide, x is 1920 - 195 = 1725 and the right edge lies at 1855. The clamp acts
  // when the work area is narrower or shifted.
  const LONG x = Clamp(GetSystemMetrics(SM_CXSCREEN) - kRightGap, workArea_.left, workArea_.right - kWidth);
  const LONG y = Clamp(kTop, workArea_.top, workArea_.bottom - kHeight);
  const plat::DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_LAYERED;
  return CreateEx(exStyle, L"SuspensionDlg", kFloatTitle, WS_POPUP, RECT{x, y, x + kWidth, y + kHeight}, nullptr) !=
         plat::FALSE;
}

void CSuspensionDlg::ShowNoActivate() {
  ShowWindow(GetSafeHwnd(), SW_SHOWNOACTIVATE);
  SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CSuspensionDlg::Hide() {
  tip_.Hide();
  ShowWindow(GetSafeHwnd(), SW_HIDE);
}

std::wstring CSuspensionDlg::ShownText() const {
  // Both parts are needed: a count without a text would leave the face blank, and a text left over
  // from a finished transfer must not be shown.
  return transferCount_ > 0 && !transferText_.empty() ? transferText_ : std::wstring(kFloatPrompt);
}

void CSuspensionDlg::DrawFace(DC& dc) {
  button_.Draw(dc);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kTextColor);
  const Font previous = dc.SelectFont(Font(L"微软雅黑", -10));
  RECT area = kTextArea;
  dc.DrawText(ShownText(), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  dc.SelectFont(previous);
}

plat::LRESULT CSuspensionDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case floatcode::kMsgTransferSummary:
      TakeSummary(wParam);
      return 0;
    case floatcode::kMsgAcceptDrops:
      acceptDrops_ = wParam != 0;
      return 0;
    case floatcode::kMsgDropped:
      HandOverDrop(wParam);
      return 0;
    case plat::WM_ERASEBKGND:
      // Claiming the erase as done avoids flicker; OnPaint covers the whole client area anyway.
      return 1;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

// Takes ownership of the posted record, which is freed on return, and stores its content for
// ShownText. A null record is ignored.
void CSuspensionDlg::TakeSummary(plat::WPARAM record) {
  const std::unique_ptr<TransferSummary> summary = plat::AdoptRecord<TransferSummary>(record);
  if (!summary) return;
  // The length is bounded by the array, so a text that fills it without a terminator is still read
  // correctly.
  std::wstring text(summary->text, wcsnlen(summary->text, kTransferTextUnits));
  // A repeated summary causes no repaint.
  if (summary->count == transferCount_ && text == transferText_) return;
  transferCount_ = summary->count;
  transferText_ = std::move(text);
  InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

plat::BOOL CSuspensionDlg::OnInitDialog() {
  // The call returns the value it replaces; one other than 0 means the slot was already in use,
  // which is logged and then ignored.
  const plat::LONG_PTR previous =
      plat::SetWindowLongPtr(GetSafeHwnd(), plat::GWLP_USERDATA, floatcode::kFloatUserData);
  if (previous != 0) {
    MGR_LOG(CLog::kInfo, L"CSuspensionDlg::OnInitDialog", L"[SuspDlg] SetWindowLong:%d",
            static_cast<int>(previous));
  }
  SetUpButton();
  SetUpToolTip();
  dropTarget_ = std::make_unique<CViewDropTarget>(static_cast<IDropSink&>(*this));
  dropTarget_->Register(Widget());
  return plat::TRUE;
}

void CSuspensionDlg::SetUpButton() {
  button_.SetID(kButtonId);
  button_.SetRect(0, 0, kWidth, kWidth);
  button_.SetOwner(GetSafeHwnd());
  LoadImageToMemory(imageFolder_ + L"suspension_icon_n.png", &button_.m_imgNormal);
  LoadImageToMemory(imageFolder_ + L"suspension_icon_h.png", &button_.m_imgHover);
}

void CSuspensionDlg::SetUpToolTip() {
  LOGFONT font;
  font.lfHeight = -12;
  std::wcsncpy(font.lfFaceName, L"微软雅黑", 31);
  tip_.Create(GetSafeHwnd(), font, imageFolder_ + L"dragenter_icon.png");
}

void CSuspensionDlg::OnDestroy() {
  plat::KillTimer(GetSafeHwnd(), kDragHoverTimer);
  // The target refers to this object as its sink and filters the widget's events, so it goes
  // before the base tears the window down.
  dropTarget_.reset();
  button_.ReleaseImages();
  Dialog::OnDestroy();
}

// The face is composed off screen and copied in one step, so no half-drawn state appears.
void CSuspensionDlg::OnPaint(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  BufferDC cache(Width(client), Height(client));
  DrawFace(cache);
  dc.BitBlt(0, 0, Width(client), Height(client), cache, 0, 0);
}

POINT CSuspensionDlg::ToScreen(POINT point) const {
  ClientToScreen(GetSafeHwnd(), &point);
  return point;
}

void CSuspensionDlg::OnLButtonDown(plat::UINT, POINT point) {
  // Capture keeps the moves coming when the cursor outruns the small window. The grabbed client
  // point is kept so that MoveTo can hold it under the cursor.
  SetCapture(GetSafeHwnd());
  grabOffset_ = point;
}

void CSuspensionDlg::OnMouseMove(plat::UINT flags, POINT point) {
  // A pressed button alone is not enough: without the capture taken in OnLButtonDown the press
  // began elsewhere, and grabOffset_ would not belong to it.
  if ((flags & MK_LBUTTON) != 0 && GetCapture() == GetSafeHwnd()) {
    draggingWindow_ = true;
    HideMenuFromHere();
    MoveTo(ToScreen(point));
    return;
  }
  // One tracking request lasts until the leave, so it is made once per visit; OnMouseLeave clears
  // the flag for the next one.
  if (!tracking_) {
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = GetSafeHwnd();
    track.dwHoverTime = kHoverMs;
    TrackMouseEvent(&track);
    tracking_ = true;
  }
  // lastPoint_ changes only when the tip is armed, so slow drift adds up until it counts. From
  // (50, 40), a move to (52, 41) is ignored and one to (53, 40) arms the tip. The start value of
  // -100 makes the first move over the window count.
  const bool moved =
      std::abs(point.x - lastPoint_.x) > kMoveThreshold || std::abs(point.y - lastPoint_.y) > kMoveThreshold;
  if (moved && dragState_ == 1 && acceptDrops_) {
    lastPoint_ = point;
    HoverTip();
  }
  button_.OnMouseMove(point.x, point.y);
}

void CSuspensionDlg::MoveTo(POINT screenCursor) {
  // With the cursor at x 1000 and a grab offset of 20, the left edge goes to 980. In a work area
  // ending at 1920 it stops at 1920 - 130 = 1790.
  const LONG x = Clamp(screenCursor.x - grabOffset_.x, workArea_.left, workArea_.right - kWidth);
  const LONG y = Clamp(screenCursor.y - grabOffset_.y, workArea_.top, workArea_.bottom - kHeight);
  SetWindowPos(GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSuspensionDlg::HoverTip() {
  // The tip would otherwise cover the menu opened from this window.
  if (MenuShownFromHere()) return tip_.Hide();
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  tip_.ShowLines({kHoverLines[0], kHoverLines[1]}, client);
}

void CSuspensionDlg::OnLButtonUp(plat::UINT, POINT) {
  ReleaseCapture();
  // A release that ends a move is not a click and leaves the tip and menu alone. A plain click
  // asks for the menu to be hidden whatever menuState_ says.
  if (draggingWindow_) {
    draggingWindow_ = false;
    return;
  }
  tip_.Hide();
  HideMenu();
}

// The menu goes to the cursor as the screen has it: after the lock hid and brought back the
// window, its own idea of where it stands can lag behind.
void CSuspensionDlg::OnRButtonUp(plat::UINT, POINT) {
  tip_.Cancel();
  POINT cursor{};
  GetCursorPos(&cursor);
  host_.RequestTrayMenu(true, cursor, floatcode::kTrayMenuKind);
  // 2 means the menu was asked for here, which is what HideMenuFromHere tests; HideMenu then sets
  // 3, so later moves send no further requests.
  menuState_ = 2;
}

void CSuspensionDlg::OnLButtonDblClk(plat::UINT, POINT) {
  HideMenuFromHere();
  ToggleClientWindows(host_.GetFrontWindow());
  tip_.Hide();
}

// A login window is just shown. For the main window, a hidden one is brought back, an open one is
// stashed with the other top-level windows, and a minimised one is restored together with the
// stash.
void CSuspensionDlg::ToggleClientWindows(const FrontWindow& front) {
  switch (front.kind) {
    case FrontWindow::kLogin:
      ShowWindow(front.window, SW_SHOW);
      return;
    case FrontWindow::kMain:
      if (!front.visible) return BringClientBack(front);
      if (!front.minimised) return stash_.HideAll(host_.TopLevelWindows());
      ShowWindow(front.window, SW_RESTORE);
      stash_.RestoreAll(kMainWindowTitle);
      return;
    default:
      return;
  }
}

void CSuspensionDlg::BringClientBack(const FrontWindow& front) {
  stash_.RestoreAll(kMainWindowTitle);
  // The state is asked afresh, because front was filled before RestoreAll, which may have shown
  // the window already.
  if (!IsWindowVisible(front.window)) {
    ShowWindow(front.window, SW_SHOW);
  } else if (IsIconic(front.window)) {
    ShowWindow(front.window, SW_RESTORE);
  }
  host_.RecordUsage(floatcode::kUsageOpenMgr, floatcode::kUsageExtra);
}

void CSuspensionDlg::OnMouseLeave() {
  tracking_ = false;
  // Puts the last point far outside, so that the next entry counts as a move and can arm the tip
  // again.
  lastPoint_ = POINT{-100, -100};
  if (button_.IsHover()) button_.OnMouseLeave();
}

bool CSuspensionDlg::MenuShownFromHere() {
  int kind = 0;
  bool visible = false;
  host_.GetTrayMenuState(&kind, &visible);
  return visible && (kind == floatcode::kTrayMenuKind || kind == floatcode::kTrayMenuKindOther);
}

void CSuspensionDlg::HideMenuFromHere() {
  if (menuState_ == 2) HideMenu();
}

void CSuspensionDlg::HideMenu() {
  host_.RequestTrayMenu(false, POINT{}, floatcode::kTrayMenuKind);
  if (menuState_ == 2) menuState_ = 3;
}

bool CSuspensionDlg::DropPassesChecks(const DropList& list) const {
  // One bad entry fails the whole drag: three plain files and one hidden folder give false. The
  // empty list is tested on its own because all_of is true for it.
  return acceptDrops_ && list.refused.empty() && !list.paths.empty() &&
         std::all_of(list.paths.begin(), list.paths.end(), PassesDropCheck);
}

void CSuspensionDlg::OnDragEnter(const DropList& list, POINT screenPoint) {
  dragState_ = 2;
  // The verdict holds until the drop: OnDragOver, OnDragLeave and OnDrop rely on it, and the hover
  // timer runs only when it is true.
  dropAllowed_ = DropPassesChecks(list);
  if (!dropAllowed_) return tip_.Hide();
  plat::SetTimer(GetSafeHwnd(), kDragHoverTimer, kDragHoverMs);
  dragHover_ = true;
  if (!MenuShownFromHere()) tip_.ShowDrag(kDragText, screenPoint, workArea_);
}

void CSuspensionDlg::OnDragOver(POINT screenPoint) {
  dragState_ = 3;
  if (dropAllowed_ && !MenuShownFromHere()) tip_.FollowDrag(screenPoint, workArea_);
}

void CSuspensionDlg::OnDragLeave() {
  dragState_ = 1;
  if (!dropAllowed_) return;
  EndDragHover();
  tip_.Hide();
}

void CSuspensionDlg::EndDragHover() {
  plat::KillTimer(GetSafeHwnd(), kDragHoverTimer);
  // Killing a timer does not remove a tick already queued, so OnTimer also checks this flag.
  dragHover_ = false;
}

// Carries a drop across the posted message. The verdict travels with it because OnDrop clears
// dropAllowed_ straight after posting.
struct CSuspensionDlg::Dropped {
  DropList list;
  bool allowed;
};

// The drop is answered as soon as this returns; what it asks of the module (which may ask
// the user) and the notice come with the posted message.
void CSuspensionDlg::OnDrop(const DropList& list) {
  dragState_ = 1;
  tip_.Hide();
  if (dropAllowed_) EndDragHover();
  plat::PostOwnedMessage(GetSafeHwnd(), floatcode::kMsgDropped, std::make_unique<Dropped>(Dropped{list, dropAllowed_}));
  dropAllowed_ = false;
}

void CSuspensionDlg::HandOverDrop(plat::WPARAM record) {
  const std::unique_ptr<Dropped> dropped = plat::AdoptRecord<Dropped>(record);
  if (!dropped) return;
  // A local object: the pointer handed to NotifyModule is good only until this method returns.
  DroppedFiles files{dropped->list.paths};
  const auto paths = reinterpret_cast<plat::LPARAM>(&files);
  // Two good files dropped with one refused entry are not allowed as a whole, so the files go out
  // as kUploadDropped and the notice names the entry. A drop of refused entries alone brings just
  // the notice.
  if (dropped->allowed) {
    host_.NotifyModule(floatcode::kUploadToRoot, 0, paths);
    host_.RecordUsage(floatcode::kUsageUpload, floatcode::kUsageExtra);
  } else if (!files.paths.empty()) {
    host_.NotifyModule(floatcode::kUploadDropped, 1, paths);
  }
  if (!dropped->list.refused.empty()) host_.Notice(RefusedDropText(dropped->list.refused));
}

void CSuspensionDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kDragHoverTimer) return Dialog::OnTimer(id);
  if (dragHover_) host_.ShowCurrentWindow(SW_SHOW, kShowFilePage);
  // Makes the timer fire once per drag; otherwise it would come back every 3000 ms while the files
  // stay over the window.
  plat::KillTimer(GetSafeHwnd(), kDragHoverTimer);
}
