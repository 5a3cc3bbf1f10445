/*
 * Drives a desktop client through whole-program tests: a test gets a screen, a service emulator
 * and a client process, then acts by clicks and keys and judges by screenshots, files, SQLite
 * stores and the service's request journal. Positions inside a window come from the shipped forms
 * and are shifted by the window's place on the screen, so a window has to be found before anything
 * in it can be clicked. Results that take time are polled with a bound. The helpers use the
 * desktop, emulator and client without checking the pointers, so they need a SetUp that ran to its
 * end.
 */
#include "Journey.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "MsgBoxLayout.h"
#include "plat/Folders.h"
#include "support/ServerProcess.h"

namespace journey {

namespace {

// ORVANE_JOURNEY_COMPOSITOR=off runs every journey without a compositing manager.
bool CompositorTurnedOff() {
  // Just the exact value "off" counts; unset, empty or "OFF" leaves the fixture's own choice in
  // force.
  const char* value = std::getenv("ORVANE_JOURNEY_COMPOSITOR");
  return value != nullptr && std::string(value) == "off";
}

}  // namespace

void Journey::SetUp() {
  if (CompositorTurnedOff()) compositor_ = false;
  desktop_ = std::make_unique<Desktop>(Desktop::Options{compositor_, sound_});
  // Skipping returns from SetUp with the emulator, cloud and client still null. GoogleTest runs
  // TearDown all the same, which is why that method tests its pointers.
  if (!desktop_->Problem().empty()) GTEST_SKIP() << desktop_->Problem();
  support::Emulator::Options options;
  options.clientHome = home_.Path();
  options.rememberDemo = rememberDemo_;
  emulator_ = std::make_unique<support::Emulator>(options);
  ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
  cloud_ = std::make_unique<Cloud>(*emulator_, emulator_->DemoAccount());
  // The client is built here but not started, so a test can prepare the home folder or the service
  // first; StartAndSignIn starts it.
  client_ = std::make_unique<ClientProcess>(*desktop_, home_.Path());
}

void Journey::TearDown() {
  // Taken before the client is stopped, so that the picture shows the screen as the failure left
  // it. A desktop with a problem has no usable screen to save.
  if (HasFailure() && desktop_ && desktop_->Problem().empty()) Shot("failed");
  if (client_) {
    // Asked before Stop, since afterwards an end of the client's own could not be told from the
    // one brought about here.
    const std::string ended = HasFailure() ? client_->HowItEnded() : std::string();
    if (!ended.empty()) std::cerr << "the client had ended: " << ended << '\n';
    client_->Stop();
    if (HasFailure()) {
      std::cerr << "client output:\n" << support::ReadFile(client_->OutputPath()) << '\n';
      std::cerr << "file manager's log, last lines:\n" << client_->ModuleLogTail(80) << '\n';
    }
  }
  // Torn down in reverse: the client was built on the desktop and the cloud on the emulator, so
  // each goes before what it was given. Emulators replaced during the test follow, and the screen
  // goes last.
  client_.reset();
  cloud_.reset();
  emulator_.reset();
  stopped_.clear();
  desktop_.reset();
}

std::optional<WindowBox> Journey::WaitForLogInWindow() {
  // The log-in and main windows are looked up by the same title; the width is what tells them
  // apart.
  return desktop_->WaitForWindow(kClientTitle, [](const WindowBox& w) { return w.width == kLogInWidth; });
}

std::optional<WindowBox> Journey::WaitForMainWindow() {
  return desktop_->WaitForWindow(kClientTitle, [](const WindowBox& w) { return w.width == kMainWidth; });
}

bool Journey::WaitUntilNoWindow(int width) {
  // Lists the windows afresh on each poll; false means one of that width was still there when the
  // default bound ran out.
  return WaitUntil([&] {
    for (const WindowBox& w : desktop_->Windows(kClientTitle))
      if (w.width == width) return false;
    return true;
  });
}

std::optional<WindowBox> Journey::StartAndSignIn(const std::string& account, const std::string& password) {
  if (!client_->Start()) return std::nullopt;
  const std::optional<WindowBox> login = WaitForLogInWindow();
  if (!login) return std::nullopt;
  return SignIn(*login, account, password);
}

std::optional<WindowBox> Journey::SignIn(const WindowBox& login, const std::string& account,
                                         const std::string& password) {
  // An empty account leaves the name field as the client filled it. Otherwise the field is emptied
  // first, because typed letters would be added to a name already there.
  if (!account.empty()) {
    ClickElement(LogInElement(login, "NormalLoginUserEdit"));
    desktop_->Key({"ctrl+a", "BackSpace"});
    desktop_->Type(account);
  }
  ClickElement(LogInElement(login, "NormalLoginPwdEdit"));
  desktop_->Type(password);
  Shot("signing-in");
  desktop_->Key({"Return"});
  return WaitForMainWindow();
}

std::optional<Rect> Journey::LogInElement(const WindowBox& login, const std::string& name) const {
  // Form rectangles count from the window's top left corner: an element at x 20 in a window at x
  // 440 is at 460 on the screen.
  const auto rect = FormElement("UISkin", "LoginDUI", name);
  return rect ? std::optional<Rect>(rect->Offset(login.x, login.y)) : std::nullopt;
}

std::optional<Rect> Journey::MainElement(const WindowBox& main, const std::string& name) const {
  const auto rect = FormElement("UISkin", "MainFrameDUI", name);
  return rect ? std::optional<Rect>(rect->Offset(main.x, main.y)) : std::nullopt;
}

std::optional<Rect> Journey::PageElement(const WindowBox& main, const std::string& name) const {
  // A page has a form of its own, shown inside an element of the main form. That element's
  // rectangle already includes the window's offset, so adding main.x again would count it twice:
  // window at 100, page at 200 within it, element at 10 gives 310.
  const auto page = MainElement(main, "MyDocHwndObj");
  const auto rect = FormElement("DocSkin", "MyDocumentDUI", name);
  if (!page || !rect) return std::nullopt;
  return rect->Offset(page->left, page->top);
}

void Journey::ClickElement(const std::optional<Rect>& rect) {
  // A fatal assertion leaves this method alone: the test is marked failed, but the calling method
  // carries on with its next step.
  ASSERT_TRUE(rect.has_value()) << "no such element in the shipped forms";
  desktop_->Click(rect->CenterX(), rect->CenterY());
}

std::optional<WindowBox> Journey::WaitForMessageBox(const std::string& caption) {
  // The caption becomes part of a regular expression, so characters such as "(" or "?" in it keep
  // their special meaning. The anchors keep longer titles out.
  return desktop_->WaitForWindow("^" + caption + "$",
                                 [](const WindowBox& w) { return w.width == msgbox::kWidth && w.height == msgbox::kHeight; });
}

void Journey::AnswerMessageBox(const WindowBox& box, bool ok, bool alone) {
  // The rectangles are relative to the box. The alone flag matters just for OK, whose place
  // depends on whether it is the single button.
  const plat::ui::RECT button = ok ? msgbox::OkButtonRect(alone ? msgbox::kOneButton : 0, msgbox::kWidth, msgbox::kHeight)
                                   : msgbox::CloseLabelButtonRect(msgbox::kWidth, msgbox::kHeight);
  desktop_->Click(box.x + (button.left + button.right) / 2, box.y + (button.top + button.bottom) / 2);
}

std::optional<WindowBox> Journey::OpenMainMenu(const WindowBox& main) {
  const auto button = MainElement(main, "HideMBtn");
  if (!button) {
    ADD_FAILURE() << "no menu button in the shipped forms";
    return std::nullopt;
  }
  // Windows visible before the first click are not considered, so a pop-up already on the screen
  // cannot pass for the menu.
  return desktop_->OpenNewWindow([&] { desktop_->Click(button->CenterX(), button->CenterY()); },
                                 [&](const WindowBox& w) { return IsMainMenu(main, w); });
}

bool Journey::ChooseMainMenuRow(const WindowBox& main, int row) {
  const std::optional<WindowBox> menu = OpenMainMenu(main);
  if (!menu) return false;
  Shot("menu");
  // Rows count from 0 and share the height equally. With rows 30 pixels high, row 2 is clicked at
  // 30 * 2 + 15 = 75 pixels below the menu's top.
  const int rowHeight = menu->height / mainmenu::kRows;
  // The menu closes once it took the click: clicked again while it stays.
  const bool taken =
      RepeatUntil([&] { desktop_->Click(menu->x + menu->width / 2, menu->y + rowHeight * row + rowHeight / 2); },
                  [&] { return !desktop_->Visible(menu->id); });
  if (!taken) ADD_FAILURE() << "the menu's row " << row << " took no click (" << Shot("menu-stayed") << ")";
  return taken;
}

bool Journey::IsMainMenu(const WindowBox& main, const WindowBox& window) {
  // Tells the menu by height and top edge; x and width are not looked at. For a main window at y
  // 100 and 600 high, a window must be over 100 pixels high and start above y 400.
  return window.height > 100 && window.y < main.y + main.height / 2;
}

std::string Journey::FileInHome(const std::string& name) const {
  std::string found;
  WaitUntil([&] {
    std::error_code error;
    // The walk starts over on each poll, as files come and go while the client runs; an error ends
    // that walk, not the wait. With several entries of that name the last one met wins, and
    // folders count too.
    for (std::filesystem::recursive_directory_iterator it(home_.Path(), error), end; !error && it != end;
         it.increment(error)) {
      if (it->path().filename() == name) found = it->path().string();
    }
    return !found.empty();
  });
  return found;
}

bool Journey::Requested(const std::string& pathEnd, const std::string& query) {
  for (const support::JournalEntry& entry : Service().Journal()) {
    // Looks once, without waiting. The query is matched as a substring: "id=1" is also found in
    // "id=12", and an empty query fits any.
    if (entry.method == "GET" && entry.path.ends_with(pathEnd) && entry.query.find(query) != std::string::npos) return true;
  }
  return false;
}

std::optional<std::string> Journey::Sqlite(const std::string& file, const std::string& sql) const {
  support::TempDir scratch;
  const std::string out = scratch.File("sqlite.out");
  // The timeout lets sqlite3 wait up to 10 seconds for a lock held by another process. A failed
  // run gives nothing, whereas a statement without rows gives an empty string.
  if (!support::RunTool({"sqlite3", "-cmd", ".timeout 10000", file, sql}, out)) return std::nullopt;
  return support::ReadFile(out);
}

std::string PngBytes(int width, int height, const Rgb& colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(colour.r, colour.g, colour.b));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string SeededBytes(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  // Keeps the low byte of each draw. The generator's sequence is fixed by the C++ standard, so the
  // same length and seed give the same bytes on any run, and a test can compute the expected
  // content again.
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

bool WaitForLocalFile(const std::string& path, const std::string& bytes, std::chrono::milliseconds bound) {
  return WaitUntil(
      [&] {
        std::error_code error;
        // The size is compared first, so a file still growing is not read in full on each poll. On
        // a missing file file_size sets the error and the poll goes on.
        return std::filesystem::file_size(path, error) == bytes.size() && !error && support::ReadFile(path) == bytes;
      },
      bound);
}

std::vector<Rect> Journey::FirstRowTiles(const WindowBox& main) {
  // The band of the first row's pictures, above their names.
  constexpr int kBandTop = 20;
  // The band is given relative to the view: with the view's top at 150 it covers rows 170 to 249.
  constexpr int kBandBottom = 100;
  constexpr int kNarrowest = 12;
  // Left out at the right edge, where a scroll bar would otherwise count as a tile.
  constexpr int kScrollBar = 16;
  std::vector<Rect> tiles;
  const auto view = FileView(main);
  if (!view) return tiles;
  const std::string png = Shot("probe");
  // A pixel just inside the view's corner stands for the background, so nothing may be drawn
  // there; columns that differ from it form the tiles.
  const auto blank = Desktop::PixelOf(png, view->left + 3, view->top + 3);
  if (!blank) return tiles;
  const int top = view->top + kBandTop;
  const int bottom = view->top + kBandBottom;
  for (const auto& [left, right] :
       Desktop::RunsUnlike(png, view->left, top, view->right - view->left - kScrollBar, bottom - top, *blank)) {
    // Drops slivers: a run from 40 to 51 is 11 columns wide and is left out, one from 40 to 52 is
    // kept.
    if (right - left >= kNarrowest) tiles.push_back({left, top, right, bottom});
  }
  return tiles;
}

std::vector<Rect> Journey::WaitForTiles(const WindowBox& main, std::size_t count, bool exact) {
  std::vector<Rect> tiles;
  WaitUntil([&] {
    tiles = FirstRowTiles(main);
    // When the bound runs out, the tiles last seen are returned all the same, so callers must
    // check the count. Exact also serves to wait for tiles to disappear.
    return exact ? tiles.size() == count : tiles.size() >= count;
  });
  return tiles;
}

std::optional<Rect> Journey::WaitForViewChange(const WindowBox& main, const std::string& before) {
  const auto view = FileView(main);
  std::optional<Rect> box;
  if (!view) return box;
  WaitUntil([&] {
    // Each probe overwrites the one before it under the same name, so the earlier screenshot must
    // come from a step named otherwise, or the picture would be compared with itself.
    box = Desktop::ChangedBox(before, Shot("probe"), view->left, view->top, view->right - view->left,
                              view->bottom - view->top);
    return box.has_value();
  });
  return box;
}

std::optional<WindowBox> Journey::TypeIntoFolderChooser(const std::string& titlePattern, const std::string& folder,
                                                        const std::function<void()>& open) {
  constexpr int kNameFieldFromBottom = 60;
  constexpr int kTypings = 3;
  const std::optional<WindowBox> chooser = desktop_->OpenWindow(open, titlePattern);
  if (!chooser) {
    ADD_FAILURE() << "no window titled " << titlePattern << " came up (" << Shot("chooser-missing") << ")";
    return std::nullopt;
  }
  // Keys go to whichever window has the focus, so typing earlier could land in the client.
  if (!WaitUntil([&] { return desktop_->FocusedWindow() == chooser->id; }, 30s)) {
    ADD_FAILURE() << "the chooser never had the focus (" << Shot("chooser-unfocused") << ")";
    return std::nullopt;
  }
  // Under load a typed letter can still go astray: type the whole path again until the name
  // field holds exactly it (read back through the clipboard).
  for (int typing = 0; typing < kTypings; ++typing) {
    // Clicks the name field by its distance from the bottom: a chooser at y 100 and 500 high is
    // clicked at 540. Selecting all then lets each new typing replace the last.
    desktop_->Click(chooser->CenterX(), chooser->y + chooser->height - kNameFieldFromBottom);
    desktop_->Key({"ctrl+a"});
    desktop_->Type(folder);
    const bool held = WaitUntil(
        [&] {
          // Copied again on each poll, because an earlier copy may have been made before the last
          // letters arrived.
          desktop_->Key({"ctrl+a", "ctrl+c"});
          return desktop_->Clipboard("UTF8_STRING") == folder;
        },
        20s);
    // The path is entered but not confirmed; that is left to the caller.
    if (held) return chooser;
  }
  ADD_FAILURE() << "the chooser's name field did not hold " << folder << " but "
                << desktop_->Clipboard("UTF8_STRING") << " (" << Shot("chooser-mistyped") << ")";
  return std::nullopt;
}

bool Journey::SetDownloadFolder(const std::string& folder) {
  std::string store;
  WaitUntil([&] {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(Home(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().filename() == "user.db") store = it->path().string();
    }
    return !store.empty();
  });
  if (store.empty()) return false;
  std::string quoted;
  // Doubles single quotes, as an SQL string literal needs: O'Neil becomes O''Neil.
  for (const char c : folder) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  // No columns are named, so the table must have exactly two.
  const std::string sql = "INSERT OR REPLACE INTO T_CONFIG VALUES('InitCache','1');"
                          "INSERT OR REPLACE INTO T_CONFIG VALUES('Cache','" + quoted + "');";
  return support::RunTool({"sqlite3", "-cmd", ".timeout 10000", store, sql}, scratch_.File("sqlite.log"));
}

double Journey::UnlikeText(const std::string& shot, const WindowBox& window, const std::string& form,
                           const std::string& element, const std::string& text) const {
  const auto rect = FormElement("UISkin", form, element);
  support::TempDir scratch;
  const std::string drawn = scratch.File("drawn.png");
  // Draws the form with the given text through skinview, offscreen and thus without touching the
  // desktop, as the picture to compare with. A failure here or below returns 1, wholly unlike, so
  // it can never pass for a match.
  if (!rect || !support::RunTool({"env", "QT_QPA_PLATFORM=offscreen", plat::JoinPath(plat::ProgramDir(), "skinview"),
                                  "UISkin/" + form, drawn, element + "=" + text},
                                 scratch.File("skinview.log")))
    return 1;
  const QImage expected(QString::fromStdString(drawn));
  const QImage seen(QString::fromStdString(shot));
  if (expected.isNull() || seen.isNull()) return 1;
  int unlike = 0;
  int all = 0;
  for (int y = rect->top; y < rect->bottom; ++y) {
    for (int x = rect->left; x < rect->right; ++x) {
      // The drawn picture has the form at its origin, while the screenshot has it at the window's
      // place. An element reaching past either picture cannot be judged.
      if (!expected.valid(x, y) || !seen.valid(window.x + x, window.y + y)) return 1;
      const QRgb a = expected.pixel(x, y);
      const QRgb b = seen.pixel(window.x + x, window.y + y);
      ++all;
      // A pixel counts once however many channels are off; differences up to 24 are let pass.
      unlike += std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
                std::abs(qBlue(a) - qBlue(b)) > 24;
    }
  }
  return all == 0 ? 1 : static_cast<double>(unlike) / all;
}

std::string Journey::ShownText(const std::string& shot, const WindowBox& window, const std::string& form,
                               const std::string& element, const std::vector<std::string>& texts) const {
  constexpr double kSame = 0.02;
  std::string best;
  double least = kSame;
  for (const std::string& text : texts) {
    const double unlike = UnlikeText(shot, window, form, element, text);
    // Strictly below, starting from the limit: shares of 0.015 and 0.004 choose the second text,
    // 0.02 alone chooses none. On a tie the earlier text stays, and an empty result means none
    // fitted.
    if (unlike < least) {
      least = unlike;
      best = text;
    }
  }
  return best;
}

bool Journey::StartServiceAgain() {
  support::Emulator::Options options;
  // The same data folder and ports, without seeding, let the client find its service at the known
  // address with its data kept. The old emulator must have given up the ports by now.
  options.seedDemo = false;
  options.dataDir = emulator_->DataDir();
  options.port = emulator_->HttpPort();
  options.httpsPort = emulator_->HttpsPort();
  auto again = std::make_unique<support::Emulator>(options);
  if (!again->Running()) {
    ADD_FAILURE() << again->Error();
    return false;
  }
  // Read before the move, which leaves emulator_ null. The old emulator is kept until TearDown, as
  // the new one works in its data folder.
  const std::string account = emulator_->DemoAccount();
  stopped_.push_back(std::move(emulator_));
  emulator_ = std::move(again);
  // The old Cloud was tied to the replaced emulator; references to it taken earlier end here.
  cloud_ = std::make_unique<Cloud>(*emulator_, account);
  return true;
}

std::string Journey::Shot(const std::string& step) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string prefix = CompositorTurnedOff() ? "plain-" : "";
  // Needs a running test, as the name comes from it: step "menu" gives "Suite-Test-menu", with
  // "plain-" in front when the variable turned the compositor off, so both kinds of run keep their
  // pictures. Repeating a step overwrites its file.
  return desktop_->Screenshot(prefix + test->test_suite_name() + "-" + test->name() + "-" + step);
}

}  // namespace journey
