/*
 * Keeps the notification icon in step with the application's state and turns its raw events into
 * handler calls. SetState picks a look, and SetTip, SetImage and StartFlash write it into data_,
 * the record that every backend call sends. The watcher thread and the backend's notice only post
 * ticks; OnWatchTick does the work on the window's thread, where it detects that the cursor has
 * left and adds the icon again when the tray host returns. Create must come before Show or a
 * flash, since these need the window.
 */
#include "Tray/CTray.h"

#include <memory>

#include "Log/Log.h"
#include "Menu/MenuCreator.h"
#include "Tray/TrayCodes.h"
#include "Tray/TrayLook.h"
#include "Tray/TrayWindow.h"
#include "plat/LastError.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr int kImageTries = 6;
constexpr plat::DWORD kImageRetryMs = 50;
constexpr plat::DWORD kWatchMs = 1000;

// The text cut to at most units UTF-16 units, never inside a character.
std::wstring CutToUtf16(const std::wstring& text, std::size_t units) {
  std::size_t used = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    // A character outside the basic plane takes two units: with 126 of 127 used it no longer fits,
    // and the text ends before it.
    const std::size_t width = plat::Utf16Length(std::wstring_view(&text[end], 1));
    if (used + width > units) break;
    used += width;
  }
  return text.substr(0, end);
}

plat::POINT CursorPos() {
  plat::POINT point;
  plat::ui::GetCursorPos(&point);
  return point;
}

}  // namespace

CTray::CTray(ITrayHost& host, ITrayBackend& backend, plat::Clock& clock)
    : host_(host), backend_(backend), clock_(clock) {}

CTray::~CTray() { Destroy(); }

int CTray::Create() {
  messageId_ = tray::kMessageId;
  const plat::HWND window = CTrayWindow::Acquire();
  if (window == nullptr) {
    MGR_LOG(CLog::kError, L"CTray::Create", L"tray window not created");
    return 0;
  }
  data_ = TrayNotifyData{window, messageId_, messageId_, 0, nullptr, {}};
  // Registered before the watcher starts, because ticks name the tray by this id.
  CTrayWindow::Add(messageId_, this);
  SetHoverArmed(false);
  StartWatcher();
  menuImages_ = LoadTrayMenuImages(host_.SkinObject());
  return 1;
}

// The watcher waits without a time-out until a move on the icon arms the hover, then posts a
// tick every second until the tick finds the hover over. The tray host's comings and goings
// reach the window as ticks from the backend's notice instead.
void CTray::StartWatcher() {
  const plat::HWND window = data_.window;
  const plat::UINT id = messageId_;
  // Window and id are captured by value, so the notice never reaches into the tray object.
  backend_.WatchTrayHost([window, id] { plat::PostMessage(window, tray::kWatchTick, id, 0); });
  watcher_.Start([this, window, id](plat::StopSignal& stop) {
    for (;;) {
      const plat::DWORD wait = hoverWatched_.load() ? kWatchMs : plat::INFINITE;
      // A wake by the hover event is neither a stop nor a time-out: the loop goes round and reads
      // hoverWatched_ again, now waiting one second.
      const plat::DWORD woke = clock_.WaitAny({&stop.StopEvent(), &hoverArmedEvent_}, wait);
      if (woke == plat::WAIT_OBJECT_0 || stop.Requested()) return;
      if (woke == plat::WAIT_TIMEOUT) plat::PostMessage(window, tray::kWatchTick, id, 0);
    }
  });
}

void CTray::SetHoverArmed(bool armed) {
  hoverArmed_ = armed;
  // The event is set only on the change from unarmed to armed. Setting it at every mouse move
  // would restart the watcher's wait each time and hold back the tick while the cursor keeps
  // moving. The flag is stored first, so the woken watcher sees it.
  if (hoverWatched_.exchange(armed) != armed && armed) hoverArmedEvent_.Set();
}

void CTray::SetMouseHandler(TrayMouseHandler handler) {
  handlerId_ = tray::kMessageId;
  handler_ = std::move(handler);
  // Once Create has run, the tray is entered again under its id; before that, Create does it.
  if (messageId_ != 0) CTrayWindow::Add(messageId_, this);
}

plat::BOOL CTray::Show(bool show) {
  if (!plat::IsWindow(data_.window)) {
    MGR_LOG(CLog::kError, L"CTray::Show", L"[CTray::Show]Check IsWindow, Return Fail");
    return 0;
  }
  if (show == visible_) {
    MGR_LOG(CLog::kInfo, L"CTray::Show", L"[CTray::Show]bShow == bVisable");
    return 0;
  }
  bool ok = false;
  if (show) {
    data_.flags = kTrayFlagTip | kTrayFlagIcon | kTrayFlagMessage;
    ok = backend_.Notify(TrayOp::Add, data_);
    MGR_LOG(CLog::kInfo, L"CTray::Show", L"[CTray::Show]Shell_NotifyIcon, Param:NIM_ADD, Ret:%d, Code:%d", ok ? 1 : 0,
            plat::GetLastError());
  } else {
    ok = backend_.Notify(TrayOp::Delete, data_);
    MGR_LOG(CLog::kInfo, L"CTray::Show", L"[CTray::Show]Shell_NotifyIcon, Param:NIM_DELETE, Ret:%d, Code:%d",
            ok ? 1 : 0, plat::GetLastError());
  }
  // Changed only on success, so a failed call can be repeated without being taken for nothing to
  // change.
  if (ok) visible_ = show;
  return ok ? 1 : 0;
}

plat::BOOL CTray::ShowAfterExplorerRestart() {
  if (!plat::IsWindow(data_.window)) return 0;
  visible_ = true;
  data_.flags = kTrayFlagTip | kTrayFlagIcon | kTrayFlagMessage;
  // Goes to the backend directly, since Show would turn down an icon that visible_ already counts
  // as shown.
  const bool ok = backend_.Notify(TrayOp::Add, data_);
  MGR_LOG(CLog::kInfo, L"CTray::ShowAfterExplorerRestart", L"Shell_NotifyIcon NIM_ADD, Ret:%d", ok ? 1 : 0);
  return ok ? 1 : 0;
}

plat::BOOL CTray::Modify(unsigned flags, const wchar_t* what) {
  data_.flags = flags;
  const bool ok = backend_.Notify(TrayOp::Modify, data_);
  if (!ok) MGR_LOG(CLog::kWarn, what, L"Shell_NotifyIcon NIM_MODIFY failed, Code:%d", plat::GetLastError());
  return ok ? 1 : 0;
}

plat::BOOL CTray::SetTip(const std::wstring& text) {
  data_.tip = CutToUtf16(text, tray::kTipUnits);
  return Modify(kTrayFlagTip, L"CTray::SetTip");
}

plat::BOOL CTray::SetImage(const std::vector<const plat::ui::Image*>& frames) {
  frames_ = frames;
  if (!frames_.empty()) {
    current_ = frames_.front();
    // Stored even while the icon is hidden, so the next Show adds it with this image. An empty
    // list leaves the former image in place.
    data_.icon = current_;
  }
  if (!visible_ || !plat::IsWindow(data_.window) || current_ == nullptr || frames_.empty()) return 0;
  data_.flags = kTrayFlagIcon;
  for (int attempt = 1; attempt <= kImageTries; ++attempt) {
    if (backend_.Notify(TrayOp::Modify, data_)) return 1;
    MGR_LOG(CLog::kWarn, L"CTray::SetImage", L"SetImage Step5: Ret:%d, Code:%d, nCount:%d", 0, plat::GetLastError(),
            attempt);
    // No pause follows the last try: six failures cost five pauses, 250 ms in all, during which
    // the calling thread is held.
    if (attempt < kImageTries) clock_.Sleep(kImageRetryMs);
  }
  MGR_LOG(CLog::kError, L"CTray::SetImage", L"Try To Shell_NotifyIcon OverTime.");
  return 0;
}

void CTray::StartFlash(plat::UINT intervalMs) {
  if (!plat::IsWindow(data_.window)) return;
  // A running flash is ended first, so the new one begins from the still image.
  if (flashing_) StopFlash();
  flashing_ = true;
  flashMs_ = intervalMs;
  nextFrameTick_ = clock_.TickCount64() + intervalMs;
  // The message id is part of the timer id, which lets OnFlashTimer's timer be found again by
  // StopFlash.
  plat::SetTimer(data_.window, messageId_ + tray::kFlashTimerBase, intervalMs);
}

void CTray::StopFlash() {
  if (!plat::IsWindow(data_.window)) return;
  flashing_ = false;
  plat::KillTimer(data_.window, messageId_ + tray::kFlashTimerBase);
  // At index 0 the still image is already showing, so the backend need not be called.
  if (frameIndex_ == 0) return;
  frameIndex_ = 0;
  if (!frames_.empty()) current_ = frames_.front();
  data_.icon = current_;
  Modify(kTrayFlagIcon, L"CTray::StopFlash");
}

// The timer comes on real time; a frame is due only once the interval has passed on the
// tray's clock.
void CTray::OnFlashTimer() {
  if (!flashing_ || frames_.empty()) return;
  const std::uint64_t now = clock_.TickCount64();
  if (now < nextFrameTick_) return;
  nextFrameTick_ += flashMs_;
  // The due time moves on from the last due time, so small delays do not add up. With 500 ms and a
  // frame due at 1000, a timer at 1100 gives 1500; one at 1700 would give a time already past, so
  // 1700 is taken and missed frames are not made up.
  if (nextFrameTick_ <= now) nextFrameTick_ = now;
  const int count = static_cast<int>(frames_.size());
  if (count >= 2) {
    frameIndex_ = (frameIndex_ + 1) % count;
    current_ = frames_[frameIndex_];
    data_.icon = current_;
  } else {
    // A single frame blinks by taking turns with no icon at all; current_ is left alone so the
    // image can come back.
    frameIndex_ = (frameIndex_ + 1) % 2;
    data_.icon = frameIndex_ == 0 ? current_ : nullptr;
  }
  data_.flags = kTrayFlagIcon;
  const bool ok = backend_.Notify(TrayOp::Modify, data_);
  MGR_LOG(CLog::kDebug, L"CTray::TrayMessage", L"[TrayMessage] Tray NIM_MODIFY, Ret:%d, Code:%d", ok ? 1 : 0,
          plat::GetLastError());
}

void CTray::Destroy() {
  if (messageId_ == 0) return;
  // The order matters: stopping the flash and removing the icon need the window and data_, and
  // both sources of ticks are shut off before the tray leaves the window. Clearing messageId_
  // turns a second call, such as the destructor's, into nothing.
  StopFlash();
  watcher_.RequestStop();
  watcher_.Join(plat::Thread::kDestroyWaitMs);
  backend_.WatchTrayHost(nullptr);
  if (visible_) Show(false);
  frames_.clear();
  CTrayWindow::Remove(messageId_);
  messageId_ = 0;
  current_ = nullptr;
  data_ = TrayNotifyData{};
  MenuCreator::DestroyMenu();
}

void CTray::SetState(int state) {
  if (state == state_) return;
  // Ends the old flash while its frames are still in place, so the index is back at 0 when
  // SetImage brings the new list.
  StopFlash();
  const int wanted = state == tray::kStateReapply ? state_ : state;
  TrayLook look;
  // For an unknown state the tip and image stay as they are; only the flash has been stopped.
  if (!LookForState(wanted, &look)) {
    state_ = 0;
    return;
  }
  const int old = state_;
  state_ = wanted;
  // The lock's look replaces frames, tip and flash together, yet state_ keeps the wanted state,
  // which can be applied again after unlocking.
  if (host_.IsLocked()) look = LockedLook(old, wanted);
  std::vector<const plat::ui::Image*> frames;
  for (TrayIconKind kind : look.frames) frames.push_back(host_.TrayIcon(kind));
  SetTip(look.tip);
  SetImage(frames);
  if (look.flashMs != 0) StartFlash(look.flashMs);
}

void CTray::OnMouse(plat::UINT event) {
  if (event == plat::WM_MOUSEMOVE) {
    hoverPoint_ = CursorPos();
    SetHoverArmed(true);
  }
  if (!handler_) return;
  const plat::POINT at = CursorPos();
  const TrayMouseHandler handler = handler_;  // the handler may destroy the tray
  const plat::UINT id = handlerId_;
  handler(event, at.x, at.y, id);
  // From here on only locals and static calls are used, because the first handler call may have
  // destroyed the tray.
  if (event == plat::WM_LBUTTONUP && CTrayWindow::ClickFlag()) {
    CTrayWindow::SetClickFlag(false);
    handler(tray::kSyntheticClick, at.x, at.y, id);
  }
}

void CTray::OnWatchTick() {
  if (hoverArmed_) {
    const plat::POINT now = CursorPos();
    // Each move on the icon renews hoverPoint_, so a cursor found elsewhere has moved without the
    // icon reporting it, which is taken as leaving.
    if (now.x != hoverPoint_.x || now.y != hoverPoint_.y) {
      CTrayWindow::SetClickFlag(false);
      SetHoverArmed(false);
      plat::PostMessage(data_.window, messageId_, messageId_, plat::WM_MOUSELEAVE);
    }
  }
  // The backend's notice posts the same tick, so this is asked whether or not a hover is armed.
  if (backend_.TrayHostReturned()) {
    ShowAfterExplorerRestart();
    host_.TrayHostRestarted();
  }
}

void CTray::OnAltF4() {
  host_.CloseMainWindow();
  if (host_.IsLocked()) host_.HideLockWindow();
}

plat::HWND CTray::Window() { return CTrayWindow::Handle(); }

bool CTray::PostMenuRequest(bool show, int x, int y, int kind) {
  const plat::HWND window = CTrayWindow::Handle();
  if (window == nullptr) return false;
  // On the heap because the message is handled after this call returns; ownership goes along with
  // the message, together with the way to delete it.
  auto request = std::make_unique<TrayMenuRequest>(
      TrayMenuRequest{plat::ProcessClock().TickCount(), show ? 1 : 0, x, y, kind});
  TrayMenuRequest* raw = request.release();
  return plat::PostOwnedMessage(window, tray::kMenuRequest, 0, reinterpret_cast<plat::LPARAM>(raw), raw,
                                [](void* p) { delete static_cast<TrayMenuRequest*>(p); }) != 0;
}
