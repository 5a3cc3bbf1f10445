#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "plat/ui/Color.h"
#include "plat/ui/Image.h"
#include "plat/ui/Window.h"
#include "support/UiPump.h"

class QWidget;

namespace drawntest {

// Bound on every wait of the tests; reaching it means a hang.
inline constexpr int kHangMs = 10000;

inline bool PumpUntil(const std::function<bool()>& done, int ms = kHangMs) { return support::PumpUntil(done, ms); }
using support::PumpPosted;
using support::SendMove;

struct Seen {
  plat::UINT message;
  plat::WPARAM wParam;
  plat::LPARAM lParam;
  std::wstring text;  // UM_DUI_TOOLTIP: the text lParam pointed to during the send
};

// A frameless window that records the messages it gets at or above WM_USER.
class RecordingWindow : public plat::ui::Window {
 public:
  plat::BOOL Make(plat::ui::RECT rect = {100, 100, 500, 400});
  std::vector<Seen> Of(plat::UINT message) const;
  std::vector<Seen> seen;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

// A picture of one colour, made in memory.
plat::ui::Image SolidImage(int width, int height, plat::ui::COLORREF color);
// The same picture written as a PNG (or BMP when the name ends so) file.
void WriteSolidImage(const std::string& path, int width, int height, plat::ui::COLORREF color);

// Whether a pixel's colour is within tolerance of the colour on every channel.
bool Near(plat::ui::Color pixel, plat::ui::COLORREF expected, int tolerance = 0);

// Lets deleted widgets go (their deleteLater) between tests.
class DrawnTest : public ::testing::Test {
 protected:
  void TearDown() override;
};

}  // namespace drawntest
