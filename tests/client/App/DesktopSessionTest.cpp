/*
 * Tests the wait for a desktop session, measured on a manual clock, and the readiness check
 * against the process's own display variables.
 */
#include <gtest/gtest.h>

#include "App/DesktopSession.h"
#include "support/ManualClock.h"

namespace {

// A start at log-on waits for the desktop in 20 ms steps and starts anyway after 15 s.
TEST(DesktopSessionTest, WaitsUntilReadyOrFifteenSeconds) {
  {
    support::ManualClock clock;
    const std::uint64_t start = clock.TickCount64();
    int looks = 0;
    // Ready on the fourth look: three 20 ms waits lie between the looks, hence 60 ms.
    EXPECT_TRUE(WaitForDesktopSession(clock, [&] { return ++looks == 4; }));
    EXPECT_EQ(clock.TickCount64() - start, 60u);
  }
  {
    support::ManualClock clock;
    const std::uint64_t start = clock.TickCount64();
    EXPECT_FALSE(WaitForDesktopSession(clock, [] { return false; }));
    EXPECT_GT(clock.TickCount64() - start, 15000u);
    EXPECT_LE(clock.TickCount64() - start, 15040u);
  }
}

// Without any display named, the session is not there.
TEST(DesktopSessionTest, NoDisplayIsNotReady) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copied into strings because the pointers from getenv may not survive the setenv and unsetenv
  // calls below.
  const std::string savedDisplay = display ? display : "";
  const std::string savedWayland = wayland ? wayland : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(DesktopSessionReady());
  ::setenv("DISPLAY", "remotehost:0", 1);
  EXPECT_TRUE(DesktopSessionReady());
  ::setenv("DISPLAY", ":4711", 1);
  EXPECT_FALSE(DesktopSessionReady());
  if (display) ::setenv("DISPLAY", savedDisplay.c_str(), 1); else ::unsetenv("DISPLAY");
  // Needs no else: WAYLAND_DISPLAY was unset above and not set since, unlike DISPLAY.
  if (wayland) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
