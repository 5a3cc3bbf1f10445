// A user's desktop for whole-program journeys: an Xvfb screen with a window manager from
// Debian (openbox) and, unless asked otherwise, a compositing manager (xcompmgr); input
// through xdotool, the clipboard through xclip, screenshots as PNG files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SkinForm.h"
#include "support/SessionBus.h"
#include "support/TempHome.h"
#include "support/Xvfb.h"

namespace journey {

using namespace std::chrono_literals;

// A visible top-level window: its X id and its place on the screen.
struct WindowBox {
  std::string id;
  std::string title;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int CenterX() const { return x + width / 2; }
  int CenterY() const { return y + height / 2; }
  // Whether the point lies in the box or next to it: a menu opened at the pointer has a
  // corner there (a pop-up elsewhere is no such menu).
  bool Touches(int px, int py) const {
    constexpr int kSlack = 8;
    return px >= x - kSlack && px <= x + width + kSlack && py >= y - kSlack && py <= y + height + kSlack;
  }
};

// An RGB colour read off a screenshot.
struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};

// Polls done() every 100 ms until it is true or bound ran out; true when it became true.
// Bounds are generous: they are there so that a broken client fails instead of hanging.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 60s);
// Does act, and again whenever done did not become true within each of it, until bound ran
// out; true once done became true. A click or key that reaches a window still busy can be
// lost: for acts a second time does no harm to (opening a window, a menu, a page).
bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done,
                 std::chrono::milliseconds each = 5s, std::chrono::milliseconds bound = 60s);

class Desktop {
 public:
  struct Options {
    bool compositor = true;
    bool sound = false;  // a sound server with a silent output, for players
    std::string screen = "1280x800x24";
  };

  explicit Desktop(const Options& options);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Empty when the screen, its window manager and (when asked for) its compositor run;
  // otherwise why not.
  const std::string& Problem() const { return problem_; }
  const std::string& Display() const { return xvfb_->Display(); }
  // "DISPLAY=:N", for programs started on this desktop.
  std::string DisplayVariable() const { return "DISPLAY=" + Display(); }
  // "PULSE_SERVER=..." of the desktop's sound server; empty without one.
  const std::string& SoundVariable() const { return sound_; }

  // xdotool with these arguments; its output ("" when it failed).
  std::string XdoTool(const std::vector<std::string>& args) const;
  // Where the pointer is on the screen (nothing when xdotool cannot tell).
  std::optional<std::pair<int, int>> Pointer() const;
  void MoveTo(int x, int y) const;
  void Click(int x, int y, int button = 1) const;
  void DoubleClick(int x, int y) const;
  void RightClick(int x, int y) const { Click(x, y, 3); }
  // Keys as xdotool names them ("Return", "ctrl+a"), one after the other.
  void Key(const std::vector<std::string>& keys) const;
  // Text typed into the focused window, non-ASCII letters included.
  void Type(const std::string& text) const;
  // Presses at (fromX, fromY), moves to (toX, toY) in steps as a hand would, releases there.
  // before_release runs while the button is still down over the target.
  void Drag(int fromX, int fromY, int toX, int toY, const std::function<void()>& beforeRelease = {}) const;
  // Drags local files and folders (UTF-8 paths) out of a file manager's window (the
  // program folder's dragsource, text/uri-list) and drops them at (x, y); true when the
  // target took the drop and said it had finished with it.
  bool DropFiles(const std::vector<std::string>& paths, int x, int y);

  // Visible top-level windows whose title matches the extended regular expression.
  std::vector<WindowBox> Windows(const std::string& titlePattern) const;
  // The first visible window whose title matches and for which accept is true, once there is
  // one (within bound).
  std::optional<WindowBox> WaitForWindow(const std::string& titlePattern,
                                         const std::function<bool(const WindowBox&)>& accept = {},
                                         std::chrono::milliseconds bound = 60s) const;
  // The first visible window whose title matches and for which accept is true, open done
  // first and again while none came within a few seconds (see RepeatUntil); nothing when
  // none came within bound.
  std::optional<WindowBox> OpenWindow(const std::function<void()>& open, const std::string& titlePattern,
                                      const std::function<bool(const WindowBox&)>& accept = {},
                                      std::chrono::milliseconds bound = 60s) const;
  // The same for a window not shown before the first open: a menu, a pop-up, a dialog.
  std::optional<WindowBox> OpenNewWindow(const std::function<void()>& open,
                                         const std::function<bool(const WindowBox&)>& accept = {},
                                         std::chrono::milliseconds bound = 60s) const;
  // The ids of every visible window now.
  std::vector<std::string> VisibleWindowIds() const;
  // Whether the window of that id is visible now.
  bool Visible(const std::string& id) const;
  // The first visible window not among before for which accept is true, once there is one
  // (within bound): a pop-up, a menu, a dialog that came up.
  std::optional<WindowBox> WaitForNewWindow(const std::vector<std::string>& before,
                                            const std::function<bool(const WindowBox&)>& accept = {},
                                            std::chrono::milliseconds bound = 60s) const;
  // The window with the input focus ("" when none).
  std::string FocusedWindow() const;

  // The clipboard offers data as the one target (a MIME type) until something else takes it.
  bool OfferClipboard(const std::string& target, const std::string& data);
  // A local path as a file URI, every byte outside the unreserved ones percent-encoded, as
  // file managers put it on the clipboard.
  static std::string FileUri(const std::string& path);
  // The clipboard's content as that target ("" when it has none).
  std::string Clipboard(const std::string& target) const;

  // The whole screen saved as build/screens/journeys/NAME.png; the file's path ("" on failure).
  std::string Screenshot(const std::string& name) const;
  // The colour at (x, y) of a screenshot saved by Screenshot.
  static std::optional<Rgb> PixelOf(const std::string& png, int x, int y);
  // The share of the rectangle's pixels that are nearly black (every channel below 24).
  static double DarkShare(const std::string& png, int x, int y, int width, int height);
  // The share of the rectangle's pixels that differ from colour by more than 24 in a channel.
  static double ShareUnlike(const std::string& png, int x, int y, int width, int height, const Rgb& colour);
  // The smallest box holding every pixel of the rectangle that differs between two
  // screenshots (by more than 24 in a channel); nothing when none does.
  static std::optional<Rect> ChangedBox(const std::string& before, const std::string& after, int x, int y, int width,
                                        int height);
  // The runs of the rectangle's columns in which some pixel differs so from colour, left to
  // right, runs fewer than 6 columns apart joined: [left, right) of each.
  static std::vector<std::pair<int, int>> RunsUnlike(const std::string& png, int x, int y, int width, int height,
                                                     const Rgb& colour);

 private:
  // The first visible window now whose title matches and for which accept is true.
  std::optional<WindowBox> FirstWindow(const std::string& titlePattern,
                                       const std::function<bool(const WindowBox&)>& accept) const;
  // Accepts a window not among before for which accept is true.
  static std::function<bool(const WindowBox&)> NewAnd(const std::vector<std::string>& before,
                                                      const std::function<bool(const WindowBox&)>& accept);
  void BindKeysFor(const std::string& text) const;
  bool StartWindowManager();
  bool StartCompositor();
  bool StartSoundServer();
  pid_t Spawn(const std::vector<std::string>& argv, const std::string& log);

  support::TempDir scratch_;
  std::unique_ptr<support::SessionBus> bus_;  // the session's, for every program started from now
  std::unique_ptr<support::Xvfb> xvfb_;
  std::vector<pid_t> helpers_;  // window manager, compositor, sound server, clipboard owners
  std::string sound_;
  mutable std::map<char32_t, std::uint8_t> bound_;  // letters given a key of their own: its code
  std::string problem_;
};

}  // namespace journey
