#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <functional>
#include <vector>

#include "plat/ui/Dialog.h"

#include "plat/ui/UiMessages.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

namespace uitest {

using namespace plat;
using namespace plat::ui;

// Bound on every wait of the tests; reaching it means a hang.
inline constexpr int kHangMs = 5000;

inline bool PumpUntil(const std::function<bool()>& done, int ms = kHangMs) { return support::PumpUntil(done, ms); }
using support::PumpPosted;
using support::SendMove;

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window that records every message its procedure gets, and lets a test answer some.
template <class Base>
class Probe : public Base {
 public:
  // Called first for every message; set *handled to answer with its result.
  std::function<LRESULT(UINT, WPARAM, LPARAM, bool* handled)> hook;
  std::vector<Seen> seen;

  std::vector<Seen> Of(UINT message) const {
    std::vector<Seen> out;
    for (const auto& s : seen) {
      if (s.message == message) out.push_back(s);
    }
    return out;
  }
  int Count(UINT message) const { return static_cast<int>(Of(message).size()); }
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const auto& s : seen) out.push_back(s.message);
    return out;
  }
  using Base::SetClassStyle;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back({message, wParam, lParam});
    bool handled = false;
    const LRESULT result = hook ? hook(message, wParam, lParam, &handled) : 0;
    return handled ? result : Base::WindowProc(message, wParam, lParam);
  }
};

using ProbeWindow = Probe<Window>;
using ProbeDialog = Probe<Dialog>;

// A frameless popup at (100, 100), 200 x 150, unless told otherwise.
BOOL MakePopup(Window& window, DWORD exStyle = 0, RECT rect = {100, 100, 300, 250}, HWND parent = nullptr);

// Lets deleted widgets go (their deleteLater) between tests.
class UiTest : public ::testing::Test {
 protected:
  void TearDown() override;
};

}  // namespace uitest
