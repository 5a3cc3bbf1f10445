/*
 * Runs a media player inside a child window and draws its picture, progress, texts and buttons by
 * hand. Requests arrive as JSON, are reduced to an address and go through Start to the player. The
 * player answers with a window message, from which OnPlayer updates the play and pause buttons and
 * repaints. Button clicks come back as messages too: play and pause act on the player here, while
 * the others are only reported to the host through events_. The host then calls back, for instance
 * SwitchScreen, to change what is shown.
 */
#include "PlayerMovie/CMovieWindow.h"

#include <json/json.h>

#include <algorithm>

#include "Log/Log.h"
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

// The player's notifications arrive under this number with the event in wParam, so no other
// message to this window may use it.
constexpr plat::UINT kPlayerMessage = plat::WM_USER + 610;
// Given to the buttons in MakeButtons and received again as wParam of WM_DUI_CLICKED.
enum ButtonId { kPlay = 1, kPause, kFullscreen, kWindow, kShare, kLink, kDownload, kClose };

const plat::ui::COLORREF kBarColour = plat::ui::RGB(34, 34, 34);
const plat::ui::COLORREF kMusicColour = plat::ui::RGB(72, 0, 122);
const plat::ui::COLORREF kTrackColour = plat::ui::RGB(90, 90, 90);
const plat::ui::COLORREF kDoneColour = plat::ui::RGB(176, 112, 230);

std::wstring PictureFolder() { return plat::FromUtf8(plat::ProgramDir()) + L"/images/Player/"; }

// Negative times count as zero. Minutes are not folded into hours: 125000 ms gives 02:05 and
// 3725000 ms gives 62:05.
std::wstring Clock(std::int64_t ms) {
  const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
  wchar_t text[32];
  std::swprintf(text, 32, L"%02lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  return text;
}

// True only for a JSON object, which the callers rely on when they look up members by name.
bool Parse(const std::string& json, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::string error;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(json.data(), json.data() + json.size(), root, &error) && root->isObject();
}

// A missing key or a value that is not a string reads as empty, so callers need no checks of their
// own.
std::wstring Text(const Json::Value& value, const char* key) {
  const Json::Value& v = value[key];
  return v.isString() ? plat::FromUtf8(v.asString()) : std::wstring();
}

// The default key's address, else the first one of the list.
std::string ChooseAddress(const Json::Value& root) {
  const Json::Value& list = root["url"];
  if (!list.isArray()) return {};
  const std::string wanted = root["default"].isString() ? root["default"].asString() : std::string();
  std::string first;
  // With the list [{"l":"A"},{"s":"B"}], default "s" passes over A and returns B, while default
  // "h" matches nothing and returns A. Entries of the wrong type are skipped.
  for (const Json::Value& entry : list) {
    if (!entry.isObject()) continue;
    for (const std::string& key : entry.getMemberNames()) {
      if (!entry[key].isString()) continue;
      if (key == wanted) return entry[key].asString();
      if (first.empty()) first = entry[key].asString();
    }
  }
  return first;
}

}  // namespace

CMovieWindow::CMovieWindow(MovieKind kind) : kind_(kind) {}

// The player is detached first so that it no longer notifies a window that is going away. The
// window is destroyed here, while the members its handlers use still exist.
CMovieWindow::~CMovieWindow() {
  player_.SetNotify(nullptr, 0);
  DestroyWindow();
}

// The buttons are prepared before the window exists, so they are ready for its first size and
// paint messages. The player is connected last because it needs the window handle. On false the
// player has no window to notify.
bool CMovieWindow::Create(plat::HWND parent, const plat::ui::RECT& rect, IMovieEvents* events) {
  events_ = events;
  MakeButtons();
  if (!CreateEx(0, L"PlayerMovie", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, rect, parent)) return false;
  player_.SetNotify(GetSafeHwnd(), kPlayerMessage);
  return true;
}

void CMovieWindow::Move(const plat::ui::RECT& rect) {
  plat::ui::MoveWindow(GetSafeHwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, plat::TRUE);
}

// Meant to run once per movie, since each run adds the eight buttons to controls_. Owners are not
// set here: there is no window handle yet, and PlaceButtons supplies it.
void CMovieWindow::MakeButtons() {
  const std::wstring folder = PictureFolder();
  const std::pair<CDUIBitmapButton*, std::pair<int, const wchar_t*>> buttons[] = {
      {&play_, {kPlay, kind_ == MovieKind::Music ? L"music_play" : L"play"}},
      {&pause_, {kPause, kind_ == MovieKind::Music ? L"music_pause" : L"pause"}},
      {&fullscreen_, {kFullscreen, L"fullscreen"}},
      {&window_, {kWindow, L"window"}},
      {&share_, {kShare, L"share"}},
      {&link_, {kLink, L"link"}},
      {&download_, {kDownload, L"download"}},
      {&close_, {kClose, L"close"}}};
  for (const auto& [button, entry] : buttons) {
    button->SetID(entry.first);
    button->LoadStateImages(folder, entry.second);
    controls_.Add(button);
  }
  // The starting state is not playing and not full screen. Video shows its four tool buttons, and
  // music shows close instead.
  pause_.SetVisible(plat::FALSE);
  window_.SetVisible(plat::FALSE);
  const bool video = kind_ == MovieKind::Video;
  for (CDUIBitmapButton* button : {&fullscreen_, &share_, &link_, &download_}) button->SetVisible(video);
  close_.SetVisible(!video);
}

// Pause shares the rectangle of play, and window that of fullscreen; visibility decides which of
// each pair is in use. Hidden buttons are placed as well, so they can be shown later without a new
// layout.
void CMovieWindow::PlaceButtons() {
  const std::pair<CDUIBitmapButton*, const plat::ui::RECT*> places[] = {
      {&play_, &layout_.play},           {&pause_, &layout_.play},      {&fullscreen_, &layout_.fullscreen},
      {&window_, &layout_.fullscreen},   {&share_, &layout_.share},     {&link_, &layout_.link},
      {&download_, &layout_.download},   {&close_, &layout_.close}};
  for (const auto& [button, rect] : places) {
    button->SetRect(rect->left, rect->top, rect->right, rect->bottom);
    button->SetOwner(GetSafeHwnd());
  }
}

void CMovieWindow::SetContent(const std::string& json) {
  Json::Value root;
  // A text that fails to parse returns before anything is changed, so what was playing goes on.
  if (!Parse(json, &root)) {
    MGR_LOG(CLog::kError, L"CMovieWindow::SetContent", L"content request does not parse");
    return;
  }
  itemId_ = Text(root, "contentid");
  Start(ChooseAddress(root));
}

void CMovieWindow::PlaySong(const std::string& json) {
  Json::Value root;
  if (!Parse(json, &root)) {
    MGR_LOG(CLog::kError, L"CMovieWindow::PlaySong", L"song request does not parse");
    return;
  }
  itemId_ = Text(root, "id");
  title_ = Text(root, "title");
  Start(plat::ToUtf8(Text(root, "url")));
}

void CMovieWindow::Start(const std::string& address) {
  player_.SetSource(address);
  player_.Play();
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

// Changes only which of the two screen buttons shows; resizing the window is left to the host.
// Music keeps both hidden.
void CMovieWindow::SwitchScreen(int full) {
  full_ = full != 0 ? 1 : 0;
  fullscreen_.SetVisible(kind_ == MovieKind::Video && !full_);
  window_.SetVisible(kind_ == MovieKind::Video && full_);
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CMovieWindow::SetShareFileButtonVisible(bool visible) {
  // The kind is tested here as well, so a host's request cannot bring up the button in a music
  // movie.
  share_.SetVisible(kind_ == MovieKind::Video && visible);
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CMovieWindow::SetShareLinkButtonVisible(bool visible) {
  link_.SetVisible(kind_ == MovieKind::Video && visible);
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

// Ends playback but keeps the window and its buttons, so a later SetContent or PlaySong can start
// again.
void CMovieWindow::Close() {
  player_.Stop();
  player_.SetSource(std::string());
  itemId_.clear();
  title_.clear();
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

// The progress bar counts even when no duration is known. Picture, time and title are left out, so
// a press on them goes to OnPressOutside.
std::vector<plat::ui::RECT> CMovieWindow::ActiveZones() const {
  std::vector<plat::ui::RECT> zones{layout_.progress};
  for (const CDUIBitmapButton* button : {&play_, &pause_, &fullscreen_, &window_, &share_, &link_, &download_, &close_}) {
    if (button->IsVisible()) zones.push_back(*const_cast<CDUIBitmapButton*>(button)->GetRect());
  }
  return zones;
}

plat::LRESULT CMovieWindow::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == kPlayerMessage) {
    OnPlayer(static_cast<plat::media::PlayerEvent>(wParam));
    return 0;
  }
  if (message == WM_DUI_CLICKED) {
    OnButton(static_cast<int>(wParam));
    return 0;
  }
  return Window::WindowProc(message, wParam, lParam);
}

void CMovieWindow::OnPlayer(plat::media::PlayerEvent event) {
  // The buttons follow the player's state rather than the event, so each notification, a failure
  // included, leaves exactly one of play and pause visible.
  const bool playing = Playing();
  play_.SetVisible(!playing);
  pause_.SetVisible(playing);
  if (event == plat::media::PlayerEvent::Failed)
    MGR_LOG(CLog::kError, L"CMovieWindow::OnPlayer", L"playback failed: %s", plat::FromUtf8(player_.ErrorText()));
  plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE);
}

void CMovieWindow::OnButton(int id) {
  // Without a receiver no button acts, play and pause included.
  if (events_ == nullptr) return;
  switch (id) {
    case kPlay:
      // A stopped player is rewound so that play starts from the beginning; a paused one resumes
      // where it was.
      if (player_.State() == plat::media::PlayerState::Stopped && !Address().empty()) player_.Seek(0);
      player_.Play();
      break;
    case kPause: player_.Pause(); break;
    case kFullscreen: events_->OnFullscreen(true); break;
    case kWindow: events_->OnFullscreen(false); break;
    case kShare: events_->OnShareFile(); break;
    case kLink: events_->OnShareLink(); break;
    case kDownload: events_->OnDownload(); break;
    case kClose: events_->OnMovieClose(); break;
    default: break;
  }
}

void CMovieWindow::OnSize(plat::UINT, int cx, int cy) {
  // The layout must be renewed before the buttons are placed, as PlaceButtons reads its
  // rectangles.
  layout_ = MovieLayout::For(kind_, cx, cy);
  PlaceButtons();
}

// Painted from back to front: the background would cover anything drawn before it, and the buttons
// come last to lie on top.
void CMovieWindow::OnPaint(plat::ui::DC& dc) {
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, kind_ == MovieKind::Video ? kBarColour : kMusicColour);
  if (kind_ == MovieKind::Video) DrawPicture(dc);
  DrawProgress(dc);
  DrawTexts(dc);
  controls_.Draw(dc);
}

void CMovieWindow::DrawPicture(plat::ui::DC& dc) const {
  const plat::ui::RECT& box = layout_.picture;
  dc.FillSolidRect(box, plat::ui::RGB(0, 0, 0));
  const plat::ui::Image& frame = player_.CurrentFrame();
  // Until there is a frame the box stays black.
  if (frame.IsNull()) return;
  const int boxW = box.right - box.left;
  const int boxH = box.bottom - box.top;
  // The smaller ratio fits the whole frame without distortion. A 1920 x 1080 frame in a 960 x 600
  // box gets scale 0.5, becomes 960 x 540 and leaves black bands of 30 pixels above and below.
  const double scale = std::min(double(boxW) / frame.GetWidth(), double(boxH) / frame.GetHeight());
  const int w = static_cast<int>(frame.GetWidth() * scale);
  const int h = static_cast<int>(frame.GetHeight() * scale);
  const int x = box.left + (boxW - w) / 2;
  const int y = box.top + (boxH - h) / 2;
  dc.DrawImage(frame, plat::ui::RECT{x, y, x + w, y + h});
}

void CMovieWindow::DrawProgress(plat::ui::DC& dc) const {
  plat::ui::RECT track = layout_.progress;
  dc.FillSolidRect(track, kTrackColour);
  const std::int64_t total = player_.DurationMs();
  // With no known duration only the empty track is drawn, which also avoids dividing by zero.
  if (total <= 0) return;
  const std::int64_t done = std::clamp<std::int64_t>(player_.PositionMs(), 0, total);
  // The product is formed in 64 bits before dividing. On the 164-pixel music track, 30 s of 120 s
  // fills 41 pixels.
  track.right = track.left + static_cast<int>((track.right - track.left) * done / total);
  dc.FillSolidRect(track, kDoneColour);
}

void CMovieWindow::DrawTexts(plat::ui::DC& dc) const {
  dc.SetBkMode(plat::ui::TRANSPARENT);
  dc.SetTextColor(plat::ui::RGB(240, 240, 240));
  dc.SelectFont(plat::ui::Font(L"微软雅黑", -12));
  plat::ui::RECT time = layout_.time;
  dc.DrawText(Clock(player_.PositionMs()) + L" / " + Clock(player_.DurationMs()), &time,
              plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_CENTER);
  if (kind_ == MovieKind::Music) {
    plat::ui::RECT title = layout_.title;
    dc.DrawText(title_, &title, plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_END_ELLIPSIS);
  }
}

void CMovieWindow::OnLButtonDown(plat::UINT, plat::POINT point) {
  const std::vector<plat::ui::RECT> zones = ActiveZones();
  // A press outside the active zones goes to the host alone and never reaches the buttons.
  if (std::none_of(zones.begin(), zones.end(), [&](const plat::ui::RECT& r) { return RectHolds(r, point); })) {
    if (events_ != nullptr) events_->OnPressOutside(point);
    return;
  }
  if (RectHolds(layout_.progress, point) && player_.DurationMs() > 0) {
    const int width = std::max<int>(1, layout_.progress.right - layout_.progress.left);
    // The reverse of DrawProgress: a press 41 pixels into a 164-pixel track of a 120 s song seeks
    // to 30000 ms.
    player_.Seek(player_.DurationMs() * (point.x - layout_.progress.left) / width);
  }
  controls_.ButtonDown(point.x, point.y);
}

void CMovieWindow::OnLButtonUp(plat::UINT, plat::POINT point) { controls_.ButtonUp(point.x, point.y); }

void CMovieWindow::OnMouseMove(plat::UINT, plat::POINT point) {
  plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
  controls_.MouseMove(point.x, point.y);
}

void CMovieWindow::OnMouseLeave() {
  // Clearing the flag lets the next mouse move ask for leave tracking again.
  tracking_ = false;
  controls_.MouseLeft();
}

void CMovieWindow::OnKeyDown(plat::UINT vk, plat::UINT, plat::UINT) {
  if (vk == plat::ui::VK_ESCAPE && events_ != nullptr) events_->OnEscape();
}

std::unique_ptr<IPlayerMovie> MakeMovie(MovieKind kind) { return std::make_unique<CMovieWindow>(kind); }
