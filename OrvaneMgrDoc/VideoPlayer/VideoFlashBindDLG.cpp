/*
 * Runs a frameless player window that paints its own title band and gives the area below it to the
 * movie. ShowMedia is the way in: it makes the movie on first use, loads a new content id and
 * raises the window topmost. The movie's events come back through the IMovieEvents overrides,
 * which switch full screen or hand the current item to the host. fullScreen_ and pinned_ record
 * how the window stands; hiding, minimising by the button and losing focus all give the topmost
 * place up. Hiding keeps window and movie for the next ShowMedia.
 */
#include "VideoPlayer/VideoFlashBindDLG.h"

#include "Log/Log.h"
#include "PlayerMovie/MovieJson.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/DC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

enum ButtonId { kCloseBtn = 1, kMinBtn = 2 };
constexpr int kTitleLift = VideoFlashBindDLG::kTitleHeight;
constexpr int kHostMainRect = 1144;
constexpr int kHostBackToMain = 1127;
const plat::ui::RECT kTitleRect{10, 6, 260, 31};

std::wstring ImageFolder() { return plat::FromUtf8(plat::ProgramDir()) + L"/images/BkImage/"; }

// The right and bottom edges count as outside, so a zeroed rectangle holds no point.
bool Holds(const plat::ui::RECT& r, plat::POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

VideoFlashBindDLG::VideoFlashBindDLG(IPlayerHost& host, std::unique_ptr<IPlayerMovie> movie)
    : host_(host), movie_(std::move(movie)) {}

// Destroying the window in the body, before the members go, lets the messages this causes still
// reach the overrides and shadow_.
VideoFlashBindDLG::~VideoFlashBindDLG() { DestroyWindow(); }

bool VideoFlashBindDLG::Create() {
  SetClassStyle(0);
  return CreateEx(0, L"VideoFlashBindDLG", L"", plat::ui::WS_POPUP, {0, 0, kWidth, kHeight}, nullptr) != plat::FALSE;
}

int VideoFlashBindDLG::OnCreate(plat::ui::CREATESTRUCT*) {
  shadow_.Create(GetSafeHwnd(), ImageFolder() + L"Shadow.png", plat::ui::NineGrid{27, 23, 27, 31, false});
  const std::pair<CDUIBitmapButton*, std::pair<int, const wchar_t*>> buttons[] = {
      {&close_, {kCloseBtn, L"Common_CloseBtnBk"}}, {&minimise_, {kMinBtn, L"common_min"}}};
  for (const auto& [button, entry] : buttons) {
    // WindowProc compares this id with the wParam of WM_DUI_CLICKED to tell the buttons apart.
    button->SetID(entry.first);
    button->SetOwner(GetSafeHwnd());
    button->LoadStateImages(ImageFolder(), entry.second);
    controls_.Add(button);
  }
  LayoutButtons(kWidth);
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  return 0;
}

void VideoFlashBindDLG::OnDestroy() {
  controls_.ReleaseImages();
  Window::OnDestroy();
}

void VideoFlashBindDLG::LayoutButtons(int w) {
  // Both buttons are placed from the right edge: at width 648 close spans 611 to 639 and minimise
  // 584 to 604, leaving 7 pixels between them.
  close_.SetRect(w - 37, 7, w - 9, 27);
  minimise_.SetRect(w - 64, 7, w - 44, 27);
}

bool VideoFlashBindDLG::InitFlashDlg() {
  // ShowMedia comes through here each time. A failed Create leaves movieLoaded_ false, so the next
  // call tries again.
  if (movieLoaded_) return true;
  if (!movie_) return false;
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  if (!movie_->Create(GetSafeHwnd(), {0, kTitleLift, client.right, client.bottom}, this)) {
    MGR_LOG(CLog::kInfo, L"VideoFlashBindDLG::InitFlashDlg", L"the player could not be made");
    return false;
  }
  fullScreen_ = false;
  movieLoaded_ = true;
  movie_->SwitchScreen(0);
  return true;
}

void VideoFlashBindDLG::ShowMedia(const MediaPlayInfo& info) {
  if (!InitFlashDlg()) return;
  const plat::HWND self = GetSafeHwnd();
  // This return comes before current_ is touched, so the item being shared stays the current one
  // and the new info is dropped.
  if (dialogOpen_) {
    // A sharing dialog opened from here stays in front; the player waits behind it.
    plat::ui::ShowWindow(self, plat::ui::SW_SHOWNA);
    return;
  }
  title_ = info.contentName;
  plat::ui::SetWindowText(self, title_);
  // StopMovie empties the id in current_, so a file shown again after hiding is loaded anew, while
  // one still playing is left alone.
  if (info.contentId != current_.contentId) {
    current_ = info;
    // The addresses go in as standard, low, high, which is not the field order of MediaPlayInfo.
    movie_->SetContent(ContentRequest({info.standardUrl, info.lowUrl, info.highUrl}, info.contentId));
  }
  // Only source 0 shows the share buttons; 1 and 2 hide them, and another value leaves them as
  // they were.
  if (info.source == 0 || info.source == 1 || info.source == 2) {
    movie_->SetShareFileButtonVisible(info.source == 0);
    movie_->SetShareLinkButtonVisible(info.source == 0);
  }
  // This must precede the topmost call below, because leaving full screen takes topmost away. It
  // returns early when the window is not full screen, so the movie is told its mode separately on
  // the next line.
  LeaveFullScreen();
  movie_->SwitchScreen(0);
  plat::ui::ShowWindow(self, plat::ui::SW_SHOWNORMAL);
  shadow_.ShowAtOwner();
  if (plat::ui::SetWindowPos(self, plat::ui::HWND_TOPMOST, 0, 0, 0, 0,
                             plat::ui::SWP_SHOWWINDOW | plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE))
    pinned_ = true;
  plat::ui::SetForegroundWindow(self);
  plat::ui::InvalidateRect(self, nullptr, plat::FALSE);
}

void VideoFlashBindDLG::EnterFullScreen() {
  const plat::HWND self = GetSafeHwnd();
  fullScreen_ = true;
  plat::ui::SetWindowPos(self, plat::ui::HWND_TOPMOST, 0, 0, 0, 0,
                         plat::ui::SWP_SHOWWINDOW | plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE);
  // The rectangle has to be read before the move, since LeaveFullScreen puts the window back from
  // it.
  plat::ui::GetWindowRect(self, &windowRect_);
  // The extra height makes up for the band pushed off the top. On a 1920 x 1080 screen the window
  // runs from y = -35 with height 1115, so the movie, starting at client y 35, covers exactly 0 to
  // 1080.
  plat::ui::MoveWindow(self, 0, -kTitleLift, plat::ui::GetSystemMetrics(plat::ui::SM_CXSCREEN),
                       plat::ui::GetSystemMetrics(plat::ui::SM_CYSCREEN) + kTitleLift, plat::TRUE);
  movie_->SwitchScreen(1);
}

void VideoFlashBindDLG::LeaveFullScreen() {
  // Callers need not know the mode. The check also keeps windowRect_ from being used before
  // EnterFullScreen has filled it.
  if (!fullScreen_) return;
  const plat::HWND self = GetSafeHwnd();
  fullScreen_ = false;
  plat::ui::SetWindowPos(self, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE);
  // A ReleaseTopmost that follows, as in StopAndHide, now returns at once and sends the host no
  // codes.
  pinned_ = false;
  plat::ui::MoveWindow(self, windowRect_.left, windowRect_.top, windowRect_.right - windowRect_.left,
                       windowRect_.bottom - windowRect_.top, plat::TRUE);
  movie_->SwitchScreen(0);
}

void VideoFlashBindDLG::ReleaseTopmost() {
  if (!pinned_) return;
  const plat::HWND self = GetSafeHwnd();
  // On failure pinned_ stays true, so the next release tries again.
  if (!plat::ui::SetWindowPos(self, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE))
    return;
  pinned_ = false;
  plat::ui::RECT main{};
  host_.HostCode(kHostMainRect, reinterpret_cast<plat::WPARAM>(&main), 0);
  plat::POINT cursor{};
  plat::ui::GetCursorPos(&cursor);
  plat::ui::RECT own{};
  plat::ui::GetWindowRect(self, &own);
  // The host gets the second code only when the cursor is over its main window and not over the
  // player. With main at 0,0,1200,800 and the player at 300,200,948,643, a cursor at 100,100 sends
  // it and one at 400,300 does not.
  if (Holds(main, cursor) && !Holds(own, cursor)) host_.HostCode(kHostBackToMain, 0, 0);
}

void VideoFlashBindDLG::StopMovie() {
  current_.contentId.clear();
  // movieLoaded_ stays true, so the same movie object takes the next content.
  if (movieLoaded_) movie_->Close();
}

void VideoFlashBindDLG::StopAndHide() {
  StopMovie();
  // Leaving full screen before hiding restores the normal rectangle for the next show.
  LeaveFullScreen();
  ReleaseTopmost();
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
}

void VideoFlashBindDLG::OnClose() { StopAndHide(); }

void VideoFlashBindDLG::OnKillFocus(plat::HWND) { ReleaseTopmost(); }

plat::LRESULT VideoFlashBindDLG::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // Closing only hides this window: its shadow follows the hiding and stays for the next show.
  if (message != plat::WM_CLOSE) shadow_.OnOwnerMessage(message, wParam);
  if (message != WM_DUI_CLICKED) return Window::WindowProc(message, wParam, lParam);
  if (wParam == kCloseBtn) {
    StopAndHide();
  } else if (wParam == kMinBtn) {
    ReleaseTopmost();
    plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_MINIMIZE);
  }
  return 0;
}

plat::BOOL VideoFlashBindDLG::PreTranslateMessage(plat::MSG* msg) {
  // The window never ends by keyboard; Esc leaves full screen.
  if (msg->message == plat::WM_KEYDOWN && (msg->wParam == plat::ui::VK_ESCAPE || msg->wParam == plat::ui::VK_RETURN)) {
    if (msg->wParam == plat::ui::VK_ESCAPE) LeaveFullScreen();
    return plat::TRUE;
  }
  return Window::PreTranslateMessage(msg);
}

void VideoFlashBindDLG::OnSize(plat::UINT type, int cx, int cy) {
  // A minimised window reports 0 x 0, which would put the close button at x = -37 and give the
  // movie a bottom above its top.
  if (type == plat::ui::SIZE_MINIMIZED) return;
  LayoutButtons(cx);
  // Sizes can arrive before the movie is made; InitFlashDlg then takes its rectangle from the
  // client area.
  if (movieLoaded_) movie_->Move({0, kTitleLift, cx, cy});
}

void VideoFlashBindDLG::OnPaint(plat::ui::DC& dc) {
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect({0, 0, client.right, kTitleLift}, plat::ui::RGB(108, 0, 182));
  dc.SetBkMode(plat::ui::TRANSPARENT);
  dc.SetTextColor(plat::ui::RGB(255, 255, 255));
  dc.SelectFont(plat::ui::Font(L"微软雅黑", -14));
  plat::ui::RECT title = kTitleRect;
  dc.DrawText(title_, &title, plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_END_ELLIPSIS);
  controls_.Draw(dc);
}

void VideoFlashBindDLG::OnLButtonDown(plat::UINT, plat::POINT point) {
  if (CDUIBase* hit = controls_.FirstHit(point.x, point.y)) {
    // With the capture held, the release arrives here even if the pointer has left the window, so
    // the pressed button is not left waiting.
    plat::ui::SetCapture(GetSafeHwnd());
    hit->OnLButtonDown(point.x, point.y);
  } else {
    // A press beside the buttons is passed on as one on a caption, which lets the system drag this
    // window that has no real one.
    plat::PostMessage(GetSafeHwnd(), plat::ui::WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(plat::ui::HTCAPTION), 0);
  }
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void VideoFlashBindDLG::OnLButtonUp(plat::UINT, plat::POINT point) {
  plat::ui::ReleaseCapture();
  controls_.ButtonUp(point.x, point.y);
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void VideoFlashBindDLG::OnMouseMove(plat::UINT, plat::POINT point) {
  plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
  controls_.MouseMove(point.x, point.y);
}

void VideoFlashBindDLG::OnMouseLeave() {
  // Windows ends leave tracking once it has reported a leave, so clearing the flag lets the next
  // move ask for it again.
  tracking_ = false;
  controls_.MouseLeft();
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void VideoFlashBindDLG::OnFullscreen(bool full) {
  if (full) {
    EnterFullScreen();
  } else {
    LeaveFullScreen();
  }
}

ShareRequest VideoFlashBindDLG::CurrentItem() const {
  return {current_.contentId, current_.parentId, current_.contentName, false, current_.shareManaged != 0};
}

void VideoFlashBindDLG::OnShareFile() {
  host_.SetDataPoint(L"Term.Mgr.VideoPlayShare");
  dialogOpen_ = true;
  // The dialog runs modally and the window may be destroyed meanwhile. The token then has expired,
  // and dialogOpen_ must not be written because its object is gone.
  const auto life = LifeToken();
  host_.ShareFile(GetSafeHwnd(), CurrentItem(), L"DocShareDUI-Copy");
  if (!life.expired()) dialogOpen_ = false;
}

void VideoFlashBindDLG::OnShareLink() {
  host_.SetDataPoint(L"Term.Mgr.VideoPlayOutLink");
  ReleaseTopmost();
  dialogOpen_ = true;
  const auto life = LifeToken();
  host_.ShareLink(GetSafeHwnd(), CurrentItem());
  if (!life.expired()) dialogOpen_ = false;
}

void VideoFlashBindDLG::OnDownload() {
  host_.SetDataPoint(L"Term.Mgr.VideoPlayDownload");
  const plat::HWND self = GetSafeHwnd();
  // An item already in the list gets only the notice and is not queued again.
  if (host_.IsDownloading(current_.source, current_.parentId, current_.contentId)) {
    host_.ShowTip(self, L"该文件已经加入下载列表", L"Tessaly管家", 0x20);
    return;
  }
  // The folder question is modal and dialogOpen_ is not set here, so ShowMedia may replace
  // current_ meanwhile; the copy keeps the queued item and the name in the notice the same.
  const MediaPlayInfo item = current_;
  if (!host_.QueueDownload(self, item)) return;
  host_.ShowTip(self, L"已加入下载队列", L"下载 " + item.contentName, 0x4000);
}
