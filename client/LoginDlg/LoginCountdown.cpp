/*
 * Runs the wait of an SMS button as a counter driven by the dialog's WM_TIMER. Start only loads
 * the counter and the timer; OnTimer then shows the new number on each tick or, once the counter
 * is spent, goes through Reset to the stopped display. Stop empties the counter but leaves the
 * timer running, so that same final tick cleans up after it. Controls are reached through
 * ILoginPages by names taken from setup_.
 */
#include "LoginDlg/LoginCountdown.h"

#include <string>
#include <utility>

#include "LoginDlg/ILoginPages.h"
#include "LoginDlg/PageControls.h"

using namespace loginpages;

namespace {

constexpr plat::UINT kTickMs = 1000;
// How far the third static moves left for a number of one digit.
constexpr int kNarrowShift = 8;

}  // namespace

LoginCountdown::LoginCountdown(ILoginPages& pages, Setup setup) : pages_(pages), setup_(std::move(setup)) {}

void LoginCountdown::Start() {
  counter_ = kSeconds;
  pages_.SetTimer(setup_.timerId, kTickMs);
}

bool LoginCountdown::OnTimer(plat::UINT_PTR id) {
  if (id != setup_.timerId) return false;
  // The test uses the value before the decrement: 60 shows 59, 1 shows 0, and the tick that finds
  // 0 ends the countdown. The counter is then -1 until Reset writes 0.
  const int previous = counter_--;
  if (previous <= 0) {
    Reset();
  } else {
    ShowRunning();
  }
  pages_.Repaint();
  return true;
}

void LoginCountdown::Stop() {
  if (counter_ > 0) {
    counter_ = 0;
    EnableButton();
  }
  ShowForm(false);
}

void LoginCountdown::Reset() {
  counter_ = 0;
  pages_.KillTimer(setup_.timerId);
  ShowStopped();
}

void LoginCountdown::ShowRunning() {
  ShowControl(pages_, Name(L"CountDownFirstStatic"), true);
  const std::wstring second = Name(L"CountDownSecondStatic");
  SetText(pages_, second, std::to_wstring(counter_));
  ShowControl(pages_, second, true);
  const std::wstring third = Name(L"CountDownThirdStatic");
  SetText(pages_, third, L"秒)");
  PlaceThirdStatic();
  ShowControl(pages_, third, true);
  ShowForm(true);
}

void LoginCountdown::PlaceThirdStatic() {
  const std::wstring third = Name(L"CountDownThirdStatic");
  // Read once, before the first move, because reading it after a shift would add 8 pixels each
  // time. With a left edge of 100, 10 stands at 100 and 9 down to 0 at 92.
  if (!wideRectKnown_) {
    wideRect_ = ControlRect(pages_, third);
    wideRectKnown_ = true;
  }
  plat::skin::DuiRect place = wideRect_;
  if (counter_ < 10) {
    place.left -= kNarrowShift;
    place.right -= kNarrowShift;
  }
  MoveControl(pages_, third, place);
}

void LoginCountdown::ShowStopped() {
  ShowControl(pages_, Name(L"CountDownFirstStatic"), false);
  ShowControl(pages_, Name(L"CountDownThirdStatic"), false);
  const std::wstring second = Name(L"CountDownSecondStatic");
  SetText(pages_, second, std::to_wstring(kSeconds));
  ShowControl(pages_, second, false);
  ShowForm(false);
  EnableButton();
}

void LoginCountdown::ShowForm(bool show) { ShowControl(pages_, Name(L"SmsPwdCountDownForm"), show); }

void LoginCountdown::EnableButton() { EnableControl(pages_, setup_.button, true); }

std::wstring LoginCountdown::Name(const wchar_t* suffix) const { return setup_.prefix + suffix; }
