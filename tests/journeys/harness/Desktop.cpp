/*
 * Brings up a private X display with its session bus, window manager and, on request, compositing
 * manager and sound server, then drives it as a user would. The constructor starts these in order
 * and stops at the first failure, leaving the reason in problem_. Input and window queries run
 * `xdotool` as a separate process, while an XConnection covers the rest. Helper processes started
 * through Spawn() are kept in helpers_ and ended with the desktop. Waiting is done by polling
 * through WaitUntil(), and pictures are judged from PNG files by the static pixel methods at the
 * end.
 */
#include "Desktop.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "Processes.h"
#include "plat/Folders.h"
#include "plat/Process.h"
#include "plat/ui/Screenshot.h"
#include "support/ServerProcess.h"
#include "support/WaitScale.h"

namespace journey {

namespace {

namespace fs = std::filesystem;

// A connection to the display for what xdotool cannot do: whether a window manager and a
// compositing manager run, and keys for the letters the keyboard map lacks.
class XConnection {
 public:
  // xcb_connect gives a connection object even when it fails, so errors show only through
  // Usable(), and the destructor disconnects in either case.
  explicit XConnection(const std::string& display) : connection_(xcb_connect(display.c_str(), &screenNumber_)) {}
  ~XConnection() { xcb_disconnect(connection_); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool Usable() const { return xcb_connection_has_error(connection_) == 0; }

  xcb_atom_t Atom(const std::string& name) const {
    // The 0 lets the server create the atom if nobody has used the name yet. XCB_ATOM_NONE
    // therefore means that the request itself failed.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, name.size(), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
  }

  // True when the root window names a window manager's check window (EWMH).
  bool WindowManagerRuns() const {
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, Root(), check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // One window id is 4 bytes long; a property that is not set comes back with a length of 0.
    const bool present = reply != nullptr && xcb_get_property_value_length(reply) == 4;
    free(reply);
    return present;
  }

  // A key code without any symbol; nothing when every one has some.
  std::optional<xcb_keycode_t> SpareKeycode() const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Both ends count: key codes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
    if (map == nullptr) return std::nullopt;
    const int perCode = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    std::optional<xcb_keycode_t> spare;
    for (int code = 0; code < count && !spare; ++code) {
      // The symbols lie in one flat array, perCode of them for each key. With 7 per key and a
      // lowest code of 8, index 2 covers entries 14 to 20 and stands for key code 10.
      if (std::all_of(syms + code * perCode, syms + (code + 1) * perCode, [](xcb_keysym_t k) { return k == 0; }))
        spare = static_cast<xcb_keycode_t>(setup->min_keycode + code);
    }
    // The symbols are part of this reply, so it can be freed only after the search.
    free(map);
    return spare;
  }

  // The key code gives the keysym, shifted or not, until it is mapped again.
  void MapKeycode(xcb_keycode_t code, xcb_keysym_t keysym) const {
    // The first entry is the plain key and the second the shifted one, so the state of Shift does
    // not change the letter.
    const xcb_keysym_t entry[2] = {keysym, keysym};
    xcb_change_keyboard_mapping(connection_, 1, code, 2, entry);
    // A round trip: the server has the new map before anyone types.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  // The root window shows one colour (0xRRGGBB on the 24-bit screen) wherever no window lies.
  void PaintRoot(std::uint32_t colour) const {
    xcb_change_window_attributes(connection_, Root(), XCB_CW_BACK_PIXEL, &colour);
    // A new background shows only where the window is cleared; a width and height of 0 reach to
    // its far edges. The request after it waits until the server has dealt with both.
    xcb_clear_area(connection_, 0, Root(), 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  // True when the compositing manager's selection of the screen has an owner.
  bool CompositorRuns() const {
    // The selection's name ends in the screen's number, "_NET_WM_CM_S0" on screen 0.
    const xcb_atom_t selection = Atom("_NET_WM_CM_S" + std::to_string(screenNumber_));
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
  }

 private:
  // Needs a usable connection, since a failed one has no setup to walk through. The code that
  // creates an XConnection checks Usable() before it calls anything that leads here.
  xcb_window_t Root() const {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber_ && it.rem > 0; ++i) xcb_screen_next(&it);
    return it.data->root;
  }

  // Must stay declared before connection_: members are initialised in this order, and xcb_connect
  // writes the screen's number here. The other way round, the 0 would overwrite it.
  int screenNumber_ = 0;
  xcb_connection_t* connection_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// KEY=VALUE lines of `xdotool getwindowgeometry --shell`.
int ShellValue(const std::string& text, const std::string& key) {
  // The "=" belongs to the match, so that a key fits only its whole name: "WIDTH=800" gives 800
  // for WIDTH. A key that is absent gives 0, which Windows() uses to drop windows that have
  // vanished.
  for (const std::string& line : Lines(text))
    if (line.rfind(key + "=", 0) == 0) return std::atoi(line.c_str() + key.size() + 1);
  return 0;
}

// Each channel is 128, well above the limit of 24 in DarkShare(), so bare desktop does not count
// as dark.
constexpr std::uint32_t kDesktopGrey = 0x808080;

std::string ScreensFolder() {
  const std::string folder = plat::JoinPath(plat::ui::ScreenshotDir(), "journeys");
  // With an error code the call does not throw; a folder that could not be made shows later, when
  // the picture cannot be saved.
  std::error_code error;
  fs::create_directories(folder, error);
  return folder;
}

}  // namespace

// The condition is tried before the clock is read, so it runs at least once even with a bound of
// 0, and once more after the last pause. A slow condition is not interrupted and can carry the
// wait past its bound.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + support::Scaled(bound);
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
}

bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done, std::chrono::milliseconds each,
                 std::chrono::milliseconds bound) {
  // The action comes before the first look at the condition and may run several times, so
  // repeating it must do no harm. The bound is checked only between rounds: with each = 5 s and a
  // bound of 12 s, unscaled, actions run at about 0, 5.1 and 10.2 s, and the wait gives up near
  // 15.2 s.
  return WaitUntil(
      [&] {
        act();
        return WaitUntil(done, each);
      },
      bound);
}

Desktop::Desktop(const Options& options) {
  // Checked before anything starts, so that a missing tool is named instead of showing up as a
  // wait that runs out.
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "dbus-daemon"}) {
    if (!support::OnPath(tool)) {
      problem_ = std::string(tool) + " is not installed";
      return;
    }
  }
  if (options.compositor && !support::OnPath("xcompmgr")) {
    problem_ = "xcompmgr is not installed";
    return;
  }
  bus_ = std::make_unique<support::SessionBus>();
  if (!bus_->Up()) {
    problem_ = "the session bus did not come up";
    return;
  }
  xvfb_ = std::make_unique<support::Xvfb>(options.screen);
  if (!xvfb_->Up()) {
    problem_ = "Xvfb did not start";
    return;
  }
  if (!StartWindowManager()) {
    problem_ = "the window manager did not come up";
    return;
  }
  // The grey the compositing manager paints, also without one: a dark box stands out.
  if (XConnection x(Display()); x.Usable()) x.PaintRoot(kDesktopGrey);
  if (options.compositor && !StartCompositor()) {
    problem_ = "the compositing manager did not come up";
    return;
  }
  if (options.sound && !StartSoundServer()) problem_ = "the sound server did not come up";
}

Desktop::~Desktop() {
  // The latest helper ends first, so that programs go before the window manager they were started
  // under. The display and the bus are members and are destroyed after this body, so the helpers
  // still have them while they shut down.
  for (auto it = helpers_.rbegin(); it != helpers_.rend(); ++it) support::StopChild(*it);
}

pid_t Desktop::Spawn(const std::vector<std::string>& argv, const std::string& log) {
  std::vector<std::string> full = {"env", DisplayVariable()};
  full.insert(full.end(), argv.begin(), argv.end());
  const pid_t pid = SpawnWithLog(full, log);
  // Whoever reaps a helper earlier must also take it out of this list, as DropFiles() does;
  // otherwise the destructor would signal a pid that may belong to another process by then.
  if (pid > 0) helpers_.push_back(pid);
  return pid;
}

bool Desktop::StartWindowManager() {
  if (Spawn({"openbox", "--sm-disable"}, scratch_.File("openbox.log")) <= 0) return false;
  XConnection x(Display());
  // A started process is not yet a working window manager, so readiness is read from the display
  // itself.
  return x.Usable() && WaitUntil([&] { return x.WindowManagerRuns(); }, 30s);
}

bool Desktop::StartCompositor() {
  if (Spawn({"xcompmgr"}, scratch_.File("xcompmgr.log")) <= 0) return false;
  XConnection x(Display());
  return x.Usable() && WaitUntil([&] { return x.CompositorRuns(); }, 30s);
}

// PulseAudio of our own with a null sink, reached through its socket only: players then
// have an output to keep time by, and nothing is heard.
bool Desktop::StartSoundServer() {
  if (!support::OnPath("pulseaudio")) return false;
  const std::string folder = scratch_.File("pulse");
  std::filesystem::create_directories(folder);
  const std::string socket = folder + "/native";
  // `-n` skips the default start script, so only the two modules named here are loaded. Without
  // daemonizing, the spawned pid stays the server's own and the destructor can end it, and the
  // idle time of -1 keeps it up while no player is connected.
  if (Spawn({"env", "HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "pulseaudio", "-n", "--daemonize=no",
             "--exit-idle-time=-1", "--use-pid-file=no", "--load=module-null-sink",
             "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
            scratch_.File("pulseaudio.log")) <= 0) {
    return false;
  }
  // The socket's file appears when the protocol module is loaded, so it serves as the sign that
  // players can connect. The address is stored only after that.
  if (!WaitUntil([&] { return std::filesystem::exists(socket); }, 30s)) return false;
  sound_ = "PULSE_SERVER=unix:" + socket;
  return true;
}

std::string Desktop::XdoTool(const std::vector<std::string>& args) const {
  // A UTF-8 locale of its own: xdotool reads typed text through the C library's locale.
  std::vector<std::string> full = {"env", DisplayVariable(), "LC_ALL=C.UTF-8", "xdotool"};
  full.insert(full.end(), args.begin(), args.end());
  // A failed call and one that printed nothing both give "", which callers read as no lines and
  // hence no windows or no pointer position.
  return support::ToolOutput(full, scratch_.File("xdotool.log")).value_or(std::string());
}

std::optional<std::pair<int, int>> Desktop::Pointer() const {
  // Optional values tell a missing line from a real coordinate of 0.
  std::optional<int> x;
  std::optional<int> y;
  for (const std::string& line : Lines(XdoTool({"getmouselocation", "--shell"}))) {
    if (line.starts_with("X=")) x = std::atoi(line.c_str() + 2);
    if (line.starts_with("Y=")) y = std::atoi(line.c_str() + 2);
  }
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

// xdotool's --sync waits until the pointer leaves where it was: 15 s when it is there already.
void Desktop::MoveTo(int x, int y) const {
  // An unknown position compares unequal to any pair, so the move is then made.
  if (Pointer() == std::pair{x, y}) return;
  XdoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void Desktop::Click(int x, int y, int button) const {
  MoveTo(x, y);
  XdoTool({"click", std::to_string(button)});
}

void Desktop::DoubleClick(int x, int y) const {
  MoveTo(x, y);
  // Both clicks come from one call, 80 ms apart; two calls would add the start of a process to the
  // gap, and the client might see two single clicks.
  XdoTool({"click", "--repeat", "2", "--delay", "80", "1"});
}

void Desktop::Key(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"key", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  XdoTool(args);
}

void Desktop::Type(const std::string& text) const {
  // The keys have to be in place before typing starts, since the client may read the keyboard map
  // late.
  BindKeysFor(text);
  XdoTool({"type", "--delay", "40", text});
}

// xdotool types a letter missing from the keyboard map by mapping it onto a spare key for the
// moment of the key press; a busy client reads the map after it was taken back and loses the
// letter. Each such letter of the text gets a key of its own that stays, taken from the spare
// ones, or else from a letter the text does not need.
void Desktop::BindKeysFor(const std::string& text) const {
  // Whole code points, so that a letter outside the 16-bit range stays one letter; the set then
  // asks for each only once.
  const auto letters = QString::fromStdString(text).toUcs4();
  const std::set<char32_t> needed(letters.begin(), letters.end());
  XConnection x(Display());
  if (!x.Usable()) return;
  for (const char32_t letter : needed) {
    if (letter < 0x80 || bound_.count(letter) != 0) continue;
    std::optional<xcb_keycode_t> code = x.SpareKeycode();
    // No spare key is left here, so the first bound letter that this text does not need gives up
    // its own. The break is needed: erase makes the iterator invalid, and the loop would advance
    // it before testing code again.
    for (auto it = bound_.begin(); !code && it != bound_.end(); ++it) {
      if (needed.count(it->first) != 0) continue;
      code = it->second;
      bound_.erase(it);
      break;
    }
    if (!code) continue;  // xdotool maps it for the moment
    // Letters below 0x100 are their own keysyms, and others carry the Unicode mark: é (U+00E9)
    // gives 0xE9, Ж (U+0416) gives 0x01000416.
    x.MapKeycode(*code, letter < 0x100 ? letter : (0x01000000u | letter));
    bound_[letter] = *code;
  }
}

// The pointer travels in steps with the button held, because toolkits begin a drag only after some
// movement and targets answer to motion. The button goes up at two pixels right of and below the
// given point, so a target must reach that far.
void Desktop::Drag(int fromX, int fromY, int toX, int toY, const std::function<void()>& beforeRelease) const {
  MoveTo(fromX, fromY);
  XdoTool({"mousedown", "1"});
  for (int step = 1; step <= 12; ++step) {
    std::this_thread::sleep_for(60ms);
    // Multiplying before dividing makes the last step land exactly on the end point: from 100 to
    // 160, step 1 gives 105 and step 12 gives 160.
    XdoTool({"mousemove", std::to_string(fromX + (toX - fromX) * step / 12),
             std::to_string(fromY + (toY - fromY) * step / 12)});
  }
  std::this_thread::sleep_for(300ms);
  XdoTool({"mousemove", std::to_string(toX + 2), std::to_string(toY + 2)});
  std::this_thread::sleep_for(300ms);
  // Runs with the button still down, so a caller can look at the drag in progress or hold it until
  // the target is ready.
  if (beforeRelease) beforeRelease();
  XdoTool({"mouseup", "1"});
}

bool Desktop::DropFiles(const std::vector<std::string>& paths, int x, int y) {
  const std::string report = scratch_.File("dragsource.report");
  std::vector<std::string> argv = {plat::JoinPath(plat::ProgramDir(), "dragsource"), "--report", report};
  argv.insert(argv.end(), paths.begin(), paths.end());
  const pid_t source = Spawn(argv, scratch_.File("dragsource.log"));
  if (source <= 0) return false;
  bool taken = false;
  bool ended = false;
  if (const auto window = WaitForWindow("^dragsource$")) {
    // The button goes up once the target has said that it takes the drag: released before
    // its answer came, the drop is refused. The pointer is nudged now and then for a fresh
    // answer.
    Drag(window->CenterX(), window->CenterY(), x, y, [&] {
      int nudge = 0;
      WaitUntil(
          [&] {
            if (support::ReadFile(report) == "accepted\n") return true;
            // The offset alternates between 3 and 2, since moving to the spot where the pointer
            // already lies would cause no motion. For x = 100 it goes to 103, 102, 103 and so on.
            XdoTool({"mousemove", std::to_string(x + 2 + ++nudge % 2), std::to_string(y + 2)});
            return false;
          },
          30s);
    });
    int exitCode = -1;
    const auto bound = static_cast<plat::DWORD>(support::Scaled(std::chrono::milliseconds(60000)).count());
    // If no answer came within the 30 s, the button has gone up all the same; whether the files
    // were taken is decided by the source's exit code alone.
    ended = plat::WaitProcess(source, bound, &exitCode) == plat::WAIT_OBJECT_0;
    taken = ended && exitCode == 0;
  }
  // Covers a source whose window never appeared as well as one that did not end in time. One that
  // has ended is already reaped and must not be signalled.
  if (!ended) support::StopChild(source);
  helpers_.erase(std::remove(helpers_.begin(), helpers_.end(), source), helpers_.end());
  return taken;
}

std::vector<std::string> Desktop::VisibleWindowIds() const {
  // The empty pattern matches any title. Unlike Windows(), this keeps tiny windows as well, so a
  // list taken before an action covers more than the boxes later compared with it.
  return Lines(XdoTool({"search", "--onlyvisible", "--name", ""}));
}

bool Desktop::Visible(const std::string& id) const {
  const std::vector<std::string> ids = VisibleWindowIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<WindowBox> Desktop::Windows(const std::string& titlePattern) const {
  std::vector<WindowBox> boxes;
  for (const std::string& id : Lines(XdoTool({"search", "--onlyvisible", "--name", titlePattern}))) {
    const std::string geometry = XdoTool({"getwindowgeometry", "--shell", id});
    WindowBox box{id, "", ShellValue(geometry, "X"), ShellValue(geometry, "Y"), ShellValue(geometry, "WIDTH"),
                  ShellValue(geometry, "HEIGHT")};
    const std::vector<std::string> name = Lines(XdoTool({"getwindowname", id}));
    box.title = name.empty() ? std::string() : name.front();
    // A window that closes between the search and these queries yields no geometry, so its size
    // reads 0 and it is left out along with 1-pixel helper windows.
    if (box.width > 1 && box.height > 1) boxes.push_back(box);
  }
  return boxes;
}

std::optional<WindowBox> Desktop::FirstWindow(const std::string& titlePattern,
                                              const std::function<bool(const WindowBox&)>& accept) const {
  for (const WindowBox& box : Windows(titlePattern)) {
    if (!accept || accept(box)) return box;
  }
  return std::nullopt;
}

std::function<bool(const WindowBox&)> Desktop::NewAnd(const std::vector<std::string>& before,
                                                      const std::function<bool(const WindowBox&)>& accept) {
  // Both are captured by value, because the returned function is called after the arguments may
  // have gone. The id is tested first, so accept sees only new windows.
  return [before, accept](const WindowBox& box) {
    return std::find(before.begin(), before.end(), box.id) == before.end() && (!accept || accept(box));
  };
}

std::optional<WindowBox> Desktop::WaitForWindow(const std::string& titlePattern,
                                                const std::function<bool(const WindowBox&)>& accept,
                                                std::chrono::milliseconds bound) const {
  std::optional<WindowBox> found;
  // Each try overwrites found, so after a wait that runs out it holds nothing.
  WaitUntil([&] { return (found = FirstWindow(titlePattern, accept)).has_value(); }, bound);
  return found;
}

// The list has to be taken before the action that opens the window; taken later, it could already
// hold the new one, which would then not count.
std::optional<WindowBox> Desktop::WaitForNewWindow(const std::vector<std::string>& before,
                                                   const std::function<bool(const WindowBox&)>& accept,
                                                   std::chrono::milliseconds bound) const {
  return WaitForWindow("", NewAnd(before, accept), bound);
}

std::optional<WindowBox> Desktop::OpenWindow(const std::function<void()>& open, const std::string& titlePattern,
                                             const std::function<bool(const WindowBox&)>& accept,
                                             std::chrono::milliseconds bound) const {
  std::optional<WindowBox> found;
  // The window is looked for only after the first call of open, and open is repeated when 5 s
  // bring no match, for instance because a busy client missed a click.
  RepeatUntil(
      open, [&] { return (found = FirstWindow(titlePattern, accept)).has_value(); }, 5s, bound);
  return found;
}

std::optional<WindowBox> Desktop::OpenNewWindow(const std::function<void()>& open,
                                                const std::function<bool(const WindowBox&)>& accept,
                                                std::chrono::milliseconds bound) const {
  // The ids are read once, before open first runs. A window that an earlier attempt opened late
  // therefore still counts as new in a later round.
  return OpenWindow(open, "", NewAnd(VisibleWindowIds(), accept), bound);
}

std::string Desktop::FocusedWindow() const {
  // `-f` asks for the window that holds the focus itself, without climbing to a parent that has a
  // class.
  const std::vector<std::string> lines = Lines(XdoTool({"getwindowfocus", "-f"}));
  return lines.empty() ? std::string() : lines.front();
}

bool Desktop::OfferClipboard(const std::string& target, const std::string& data) {
  // A successful offer adds its `xclip` to helpers_, so the next offer gets another number and
  // leaves the earlier file alone: with 3 helpers the name ends in 3, next time in 4.
  const std::string file = scratch_.File("clipboard-" + std::to_string(helpers_.size()));
  support::WriteFile(file, data);
  // -quiet keeps xclip in the foreground, serving the selection until another owner takes it.
  if (Spawn({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", file}, scratch_.File("xclip.log")) <= 0)
    return false;
  // The data is read back through a second `xclip`, so success means that other programs get
  // exactly these bytes for the target.
  return WaitUntil([&] { return Clipboard(target) == data; }, 30s);
}

std::string Desktop::FileUri(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded(QUrl::FullyEncoded).toStdString();
}

std::string Desktop::Clipboard(const std::string& target) const {
  return support::ToolOutput({"env", DisplayVariable(), "xclip", "-o", "-selection", "clipboard", "-t", target},
                             scratch_.File("xclip-out.log"))
      .value_or(std::string());
}

std::string Desktop::Screenshot(const std::string& name) const {
  const std::string path = plat::JoinPath(ScreensFolder(), name + ".png");
  const bool ok = support::RunTool(
      {"env", DisplayVariable(), plat::JoinPath(plat::ProgramDir(), "screengrab"), path}, scratch_.File("grab.log"));
  // An empty path loads as a null image, so after a failed grab the pixel methods below give their
  // empty answers: no colour, a share of 0, no box, no runs.
  return ok ? path : std::string();
}

std::optional<Rgb> Desktop::PixelOf(const std::string& png, int x, int y) {
  const QImage image(QString::fromStdString(png));
  if (image.isNull() || !image.valid(x, y)) return std::nullopt;
  const QRgb pixel = image.pixel(x, y);
  return Rgb{qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

double Desktop::DarkShare(const std::string& png, int x, int y, int width, int height) {
  const QImage image(QString::fromStdString(png));
  if (image.isNull() || width <= 0 || height <= 0) return 0;
  int dark = 0;
  int all = 0;
  for (int py = y; py < y + height; ++py) {
    for (int px = x; px < x + width; ++px) {
      // Pixels beyond the picture count neither as dark nor in the total. If 50 of a box's 100
      // pixels lie inside and 25 of them are dark, the share is 0.5.
      if (!image.valid(px, py)) continue;
      const QRgb pixel = image.pixel(px, py);
      ++all;
      dark += qRed(pixel) < 24 && qGreen(pixel) < 24 && qBlue(pixel) < 24;
    }
  }
  return all == 0 ? 0 : static_cast<double>(dark) / all;
}

namespace {

// One channel that is off by more than 24 is enough, which leaves room for slight shading: against
// 128, a value of 152 is still alike and 153 is not.
bool Unlike(QRgb pixel, const Rgb& colour) {
  return std::abs(qRed(pixel) - colour.r) > 24 || std::abs(qGreen(pixel) - colour.g) > 24 ||
         std::abs(qBlue(pixel) - colour.b) > 24;
}

}  // namespace

double Desktop::ShareUnlike(const std::string& png, int x, int y, int width, int height, const Rgb& colour) {
  const QImage image(QString::fromStdString(png));
  if (image.isNull() || width <= 0 || height <= 0) return 0;
  int unlike = 0;
  int all = 0;
  for (int py = y; py < y + height; ++py) {
    for (int px = x; px < x + width; ++px) {
      if (!image.valid(px, py)) continue;
      ++all;
      unlike += Unlike(image.pixel(px, py), colour);
    }
  }
  return all == 0 ? 0 : static_cast<double>(unlike) / all;
}

std::optional<Rect> Desktop::ChangedBox(const std::string& before, const std::string& after, int x, int y, int width,
                                        int height) {
  const QImage first(QString::fromStdString(before));
  const QImage second(QString::fromStdString(after));
  if (first.isNull() || second.isNull()) return std::nullopt;
  std::optional<Rect> box;
  for (int py = y; py < y + height; ++py) {
    for (int px = x; px < x + width; ++px) {
      if (!first.valid(px, py) || !second.valid(px, py)) continue;
      const QRgb was = first.pixel(px, py);
      if (!Unlike(second.pixel(px, py), Rgb{qRed(was), qGreen(was), qBlue(was)})) continue;
      // The right and bottom edges lie one past the last changed pixel, so right - left is the
      // width. Changes at (10, 20) and (14, 22) give left 10, top 20, right 15 and bottom 23.
      if (!box) box = Rect{px, py, px + 1, py + 1};
      // The scan goes row by row, so a lower row may start further left than the first change
      // found.
      box->left = std::min(box->left, px);
      box->top = std::min(box->top, py);
      box->right = std::max(box->right, px + 1);
      box->bottom = std::max(box->bottom, py + 1);
    }
  }
  return box;
}

std::vector<std::pair<int, int>> Desktop::RunsUnlike(const std::string& png, int x, int y, int width, int height,
                                                     const Rgb& colour) {
  // Fewer than this many blank columns between two inked ones keep them in one run, so that the
  // gaps between letters do not split a word.
  constexpr int kJoin = 6;
  std::vector<std::pair<int, int>> runs;
  const QImage image(QString::fromStdString(png));
  if (image.isNull()) return runs;
  for (int px = x; px < x + width; ++px) {
    bool ink = false;
    // One unlike pixel marks the column, and the loop stops there.
    for (int py = y; py < y + height && !ink; ++py) ink = image.valid(px, py) && Unlike(image.pixel(px, py), colour);
    if (!ink) continue;
    // The end of a run is one past its last inked column. After a run ending at 12, ink at column
    // 17 is 5 away and extends it to 18, while ink at 18 is 6 away and starts a new run.
    if (!runs.empty() && px - runs.back().second < kJoin) {
      runs.back().second = px + 1;
    } else {
      runs.emplace_back(px, px + 1);
    }
  }
  return runs;
}

}  // namespace journey
