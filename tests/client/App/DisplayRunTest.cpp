// The program Orvanemgr with its file-manager module on a real X display (Xvfb, no window
// manager) against the emulator: log-in typed with xdotool and signed in by the module, the
// main window, a second start that hands over and ends, the quit from the tray menu, and a
// web log-in handed to the running client over its local channel.
#include "DisplayFixture.h"
#include "IpcWindow/IpcFrame.h"
#include "IpcWindow/NotifyMgrToDeal.h"
#include "plat/Text.h"

namespace {

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

class DisplayRunTest : public display_test::DisplayFixture {};

using display_test::kLoginWidth;
using display_test::kMainWidth;
using display_test::kProcessWaitMs;

// The demo account typed into the log-in form signs in and the main window comes; a second
// start while it runs hands over, showing the first one's hidden main window, and ends;
// "退出" of the tray menu, opened from the main window's menu button, ends the client.
TEST_F(DisplayRunTest, LogInSecondStartAndQuit) {
  auto main = StartAndLogIn("app-login.png");
  Screenshot("app-main.png");
  ASSERT_FALSE(main.empty()) << "no main window";
  const pid_t client = started_.front();
  EXPECT_TRUE(FindWindow("Tessaly管家", kLoginWidth).empty()) << "the log-in form stayed";

  // The close button only hides the main window; the second start's hand-over shows it.
  ClickAt(main["X"] + 876, main["Y"] + 18);
  ASSERT_TRUE(WaitUntilGone("Tessaly管家", kMainWidth)) << "the main window stayed";
  const pid_t second = StartClient();
  ASSERT_GT(second, 0);
  int secondExit = -1;
  EXPECT_EQ(plat::WaitProcess(second, kProcessWaitMs, &secondExit), plat::WAIT_OBJECT_0);
  EXPECT_EQ(secondExit, 0);
  EXPECT_TRUE(plat::IsProcessAlive(client));
  main = WaitForWindow("Tessaly管家", kMainWidth);
  ASSERT_FALSE(main.empty()) << "the hand-over did not show the main window";

  // The module's sign-in wrote the account's row.
  EXPECT_EQ(AccountRows(), emulator_->DemoAccount() + "\n");

  // The main window's menu button opens the tray menu; its last row is "退出".
  const std::set<std::string> before = VisibleWindows();
  ClickAt(main["X"] + 757, main["Y"] + 18);
  auto menu = WaitForNewWindow(before);
  Screenshot("app-menu.png");
  ASSERT_FALSE(menu.empty()) << "no menu";
  ClickAt(menu["X"] + menu["WIDTH"] / 2, menu["Y"] + menu["HEIGHT"] - 16);
  int clientExit = -1;
  EXPECT_EQ(plat::WaitProcess(client, kProcessWaitMs, &clientExit), plat::WAIT_OBJECT_0);
  EXPECT_EQ(clientExit, 0);
}

// After the sign-in the main window shows the module's file-manager page, whose file view
// asks the service for the root folder's listing. A double click enters a folder, Backspace
// comes back, and the new-folder button makes a folder whose name the user types in place.
TEST_F(DisplayRunTest, FileManagerPageBrowsesAndMakesAFolder) {
  auto main = StartAndLogIn("app-filemanager-login.png");
  ASSERT_FALSE(main.empty()) << "no main window";
  EXPECT_TRUE(WaitForRequestWith({"getDisk", "00019700101000000001"})) << "the root folder was not asked for";
  // The listing's answer is drawn on the next paint.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager.png");

  // The third tile of the first row is the seeded folder "Music"; the double click is tried
  // again while a busy machine has not drawn the listing yet.
  const std::size_t listings = RequestsWith({"getDisk"});
  bool entered = false;
  for (int attempt = 0; attempt < 5 && !entered; ++attempt) {
    DoubleClickAt(main["X"] + 605, main["Y"] + 235);
    for (int i = 0; i < 50 && !entered; ++i) {
      entered = RequestsWith({"getDisk"}) > listings;
      if (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  EXPECT_TRUE(entered) << "the folder was not asked for";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager-folder.png");

  XdoTool({"key", "BackSpace"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager-back.png");

  // "新建文件夹" on the tool bar makes the folder under its default name; once the service
  // has it, the rename box takes the typed name.
  ClickAt(main["X"] + 142, main["Y"] + 140);
  EXPECT_TRUE(WaitForRequestWith({"新建文件夹"})) << "no folder was made";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  XdoTool({"key", "ctrl+a"});
  XdoTool({"type", "--delay", "20", "Reports"});
  Screenshot("app-filemanager-newfolder.png");
  XdoTool({"key", "Return"});
  EXPECT_TRUE(WaitForRequestWith({"Reports"})) << "the typed name never reached the service";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("app-filemanager-renamed.png");
}

TEST_F(DisplayRunTest, LockButtonHidesTheClientUntilCancelled) {
  auto main = StartAndLogIn("app-lock-login.png");
  ASSERT_FALSE(main.empty()) << "no main window";

  // "功能大全", then its lock button.
  ClickAt(main["X"] + 392, main["Y"] + 63);
  Screenshot("app-functions.png");
  ClickAt(main["X"] + 300, main["Y"] + 242);
  auto lock = WaitForWindow("界面锁", 360);
  Screenshot("app-lock.png");
  ASSERT_FALSE(lock.empty()) << "no set-password window";
  EXPECT_TRUE(WaitUntilGone("Tessaly管家", kMainWidth)) << "the main window stayed while locked";

  ClickAt(lock["X"] + 294, lock["Y"] + 195);
  EXPECT_TRUE(WaitUntilGone("界面锁", 360)) << "the set-password window stayed";
  EXPECT_FALSE(WaitForWindow("Tessaly管家", kMainWidth).empty()) << "the main window did not come back";
}

// A web log-in handed to the running client over its local channel (command 99) while the
// log-in form is up signs in with the held token and sends no sign-in request: the main
// window comes, the account row carries the handed-over gate id and the service's requests
// carry the handed-over token.
TEST_F(DisplayRunTest, WebLogInHandedOverSignsIn) {
  const std::string account = emulator_->DemoAccount();
  const std::string token = "web-handed-token";
  ASSERT_TRUE(SetServiceToken(account, token));
  ASSERT_GT(StartClient(), 0);
  ASSERT_FALSE(WaitForWindow("Tessaly管家", kLoginWidth).empty()) << "no log-in form";

  const std::wstring xml = L"<xml><login><account>" + plat::FromUtf8(account) + L"</account><token>" +
                           plat::FromUtf8(token) +
                           L"</token><userid>web-user</userid><gateid>web-gate</gateid></login></xml>";
  ASSERT_TRUE(NotifyMgrToDeal(ipc::kLoginText, 0, ipc::LoginTextData(xml)));
  auto main = WaitForWindow("Tessaly管家", kMainWidth);
  Screenshot("app-web-login.png");
  ASSERT_FALSE(main.empty()) << "no main window";
  EXPECT_TRUE(FindWindow("Tessaly管家", kLoginWidth).empty()) << "the log-in form stayed";
  EXPECT_EQ(AccountRows("ACCOUNT || ' ' || PASS_ID"), account + " web-gate\n");
  for (const support::JournalEntry& entry : emulator_->Journal())
    EXPECT_EQ(entry.path.find("thirdlogin"), std::string::npos) << "a sign-in request was sent: " << entry.path;
  EXPECT_TRUE(WaitForAuthorization("Basic " + Base64("pc:" + account + ":" + token)))
      << "no service request carried the handed-over token";
}

}  // namespace
