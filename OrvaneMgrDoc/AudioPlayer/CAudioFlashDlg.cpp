/*
 * Runs the audio window around its movie: Play hands over the song and raises the window topmost,
 * and the movie's events come back through IMovieEvents. WM_CLOSE and the movie's close button
 * both end in Stop. Create must come before Play, as loaded_ guards the calls that play and close
 * a song.
 */
#include "AudioPlayer/CAudioFlashDlg.h"

#include "PlayerMovie/MovieJson.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

CAudioFlashDlg::CAudioFlashDlg(std::unique_ptr<IPlayerMovie> movie) : movie_(std::move(movie)) {}

// Destroying the window here, before the members go, keeps movie_ alive while the window is torn
// down.
CAudioFlashDlg::~CAudioFlashDlg() { DestroyWindow(); }

bool CAudioFlashDlg::Create() {
  if (!CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"CAudioFlashDlg", L"", plat::ui::WS_POPUP, {0, 0, kWidth, kHeight}, nullptr))
    return false;
  // If the movie fails, the window remains but loaded_ is false, so Play would show it without
  // starting a song.
  loaded_ = movie_ && movie_->Create(GetSafeHwnd(), {0, 0, kWidth, kHeight}, this);
  return loaded_;
}

void CAudioFlashDlg::Play(const AudioPlayRecord& record) {
  const plat::HWND self = GetSafeHwnd();
  plat::ui::SetWindowText(self, record.contentName);
  request_ = SongRequest(record.contentId, record.contentName, record.url);
  if (loaded_) movie_->PlaySong(request_);
  plat::ui::ShowWindow(self, plat::ui::SW_SHOWNORMAL);
  plat::ui::SetWindowPos(self, plat::ui::HWND_TOPMOST, 0, 0, 0, 0, plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE);
  plat::ui::InvalidateRect(self, nullptr, plat::FALSE);
  plat::ui::SetForegroundWindow(self);
  pinned_ = true;
}

void CAudioFlashDlg::Stop() {
  if (loaded_) movie_->Close();
  Unpin();
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
}

void CAudioFlashDlg::Unpin() {
  if (GetSafeHwnd() == nullptr) return;
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE);
  pinned_ = false;
}

void CAudioFlashDlg::MoveBottomRightTo(int x, int y) {
  plat::ui::RECT rect{};
  plat::ui::GetWindowRect(GetSafeHwnd(), &rect);
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  // For x = 1000, y = 700 and the size 337 x 58 the window goes to 662, 641, which puts its right
  // edge at 999 and its bottom edge at 699.
  plat::ui::MoveWindow(GetSafeHwnd(), x - 1 - w, y - 1 - h, w, h, plat::TRUE);
}

void CAudioFlashDlg::OnClose() { Stop(); }

// The focus going to the movie (a press on its buttons) stays within the player: unpinning
// then would remake the window under the press and lose its release.
void CAudioFlashDlg::OnKillFocus(plat::HWND) {
  const plat::HWND focus = plat::ui::GetFocus();
  if (focus != nullptr && (focus == GetSafeHwnd() || (movie_ && focus == movie_->Handle()))) return;
  if (pinned_) Unpin();
}

void CAudioFlashDlg::OnMovieClose() { Stop(); }

void CAudioFlashDlg::OnPressOutside(plat::POINT) {
  // A caption press makes the system drag the window although it has no caption. Being posted, it
  // is handled after the movie's event has returned.
  plat::PostMessage(GetSafeHwnd(), plat::ui::WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(plat::ui::HTCAPTION), 0);
}
