#pragma once

#include <string>

#include "plat/WinTypes.h"
#include "plat/skin/SkinTypes.h"

class ILoginPages;

// One 60-second SMS countdown of the log-in dialog: a counter, a timer on the dialog's
// window and its display (the countdown form with three statics beside the SMS button).
// Controls are named by a prefix ("", "Reg", "Reset"): <prefix>SmsPwdCountDownForm,
// <prefix>CountDownFirstStatic, ...Second..., ...Third...; the button is named apart. The
// third static ("秒)") stands where the form places it while the number has two digits and
// 8 pixels further left while it has one. GUI thread only.
class LoginCountdown {
 public:
  struct Setup {
    plat::UINT_PTR timerId;
    std::wstring prefix;
    std::wstring button;
  };
  static constexpr int kSeconds = 60;

  LoginCountdown(ILoginPages& pages, Setup setup);
  LoginCountdown(const LoginCountdown&) = delete;
  LoginCountdown& operator=(const LoginCountdown&) = delete;

  // Counter 60 and the timer every 1000 ms; the display follows at the first tick.
  void Start();
  // A WM_TIMER: false when the id is not this countdown's. Decrements and shows the new
  // value; the tick that finds the counter at 0 kills the timer and resets the display
  // (so 60 shows 59 down to 0 and the button returns at the 61st tick). Repaints.
  bool OnTimer(plat::UINT_PTR id);
  // Before a request: a running counter drops to 0 with its button enabled; the form is
  // hidden. The timer ends at its next tick.
  void Stop();
  // Counter 0, timer killed and the display reset (statics hidden, "60", form hidden,
  // button enabled).
  void Reset();
  bool Running() const { return counter_ > 0; }
  int Counter() const { return counter_; }

 private:
  void ShowRunning();
  void ShowStopped();
  void ShowForm(bool show);
  void PlaceThirdStatic();
  void EnableButton();
  std::wstring Name(const wchar_t* suffix) const;

  ILoginPages& pages_;
  Setup setup_;
  int counter_ = 0;
  plat::skin::DuiRect wideRect_{};  // the third static's place for two digits, once read
  bool wideRectKnown_ = false;
};
