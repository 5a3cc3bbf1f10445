// The client end to end on a real X display, as a user drives it: the demo account signs in
// with the password typed and Enter, the file-manager page lists the demo cloud, a local file
// dragged from another program onto the view is uploaded, and a cloud file is downloaded
// with the tool bar's button; both are checked against the emulator's own copy.
#include <random>

#include "DisplayFixture.h"
#include "plat/Process.h"
#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using display_test::kProcessWaitMs;

// The tile of "hello.txt" in the root's icon view, from the main window's corner.
constexpr int kHelloTileX = 780;
constexpr int kHelloTileY = 395;

std::string Pattern(std::size_t size) {
  std::mt19937 random(1234);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class EndToEndTest : public display_test::DisplayFixture {
 protected:
  EndToEndTest() { rememberDemo_ = true; }

  // qs-disk as the demo account, on the same emulator; its sign-in ends the client's session,
  // so it runs only before the client signs in or after it is done.
  support::ProgramRun Disk(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"env", "ORVANEMGR_HOME=" + home_.Path(),
                                         plat::JoinPath(plat::ProgramDir(), "qs-disk"), emulator_->DemoAccount(),
                                         emulator_->DemoPassword()});
    return support::RunProgram(arguments);
  }

  // True once the emulator's disk holds a file of that name and size (at most 90 s). Read
  // from the emulator's store: another sign-in of the account would end the client's session.
  bool WaitForCloudFile(const std::string& name, std::size_t size) {
    const std::string query = "SELECT size FROM disk_file WHERE deleted = 0 AND name = '" + name + "';";
    const std::string out = scratch_.File("disk.txt");
    for (int i = 0; i < 900; ++i) {
      if (support::ToolOutput({"sqlite3", "-readonly", "-cmd", ".timeout 5000", emulator_->DataDir() + "/emulator.db", query},
                              out) == std::to_string(size) + "\n")
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The account's user store, once the sign-in made it (at most 30 s).
  std::string UserStore() {
    for (int i = 0; i < 300; ++i) {
      for (const auto& entry : fs::recursive_directory_iterator(home_.Path()))
        if (entry.path().filename() == "user.db") return entry.path().string();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // Downloads go to folder without asking, as after "always use this folder".
  bool SetDownloadFolder(const std::string& folder) {
    const std::string store = UserStore();
    if (store.empty()) return false;
    const std::string sql = "INSERT OR REPLACE INTO T_CONFIG VALUES('InitCache','1');"
                            "INSERT OR REPLACE INTO T_CONFIG VALUES('Cache','" + folder + "');";
    return support::RunTool({"sqlite3", "-cmd", ".timeout 10000", store, sql}, scratch_.File("sqlite.log"));
  }

  // Presses the mouse on the drag source's window, moves it to (x, y) in steps as a hand
  // would, and releases it once the source's report says that the target takes the drag (at
  // most 30 s; released before the target's answer came, the drop is refused). The pointer
  // is nudged now and then for a fresh answer.
  void DragTo(const std::map<std::string, int>& source, int x, int y, const std::string& report) {
    const int fromX = source.at("X") + 80;
    const int fromY = source.at("Y") + 40;
    XdoTool({"mousemove", "--sync", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      XdoTool({"mousemove", std::to_string(fromX + (x - fromX) * step / 10), std::to_string(fromY + (y - fromY) * step / 10)});
    }
    for (int i = 0; i < 300 && support::ReadFile(report) != "accepted\n"; ++i) {
      XdoTool({"mousemove", std::to_string(x + 2 + i % 2), std::to_string(y + 2)});
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Screenshot("e2e-dragging.png");
    XdoTool({"mouseup", "1"});
  }

  // The file's bytes once it is there and no longer growing (at most 60 s).
  std::string WaitForLocalFile(const std::string& path, std::size_t size) {
    for (int i = 0; i < 600; ++i) {
      std::error_code error;
      if (fs::file_size(path, error) == size && !error) return support::ReadFile(path);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
};

TEST_F(EndToEndTest, SignsInUploadsADroppedFileAndDownloadsOne) {
  ASSERT_EQ(Disk({"get", "hello.txt", scratch_.File("hello.cloud")}).exitCode, 0);
  const std::string hello = support::ReadFile(scratch_.File("hello.cloud"));
  ASSERT_FALSE(hello.empty());

  auto main = StartAndLogIn("e2e-login.png");
  ASSERT_FALSE(main.empty()) << "no main window";
  ASSERT_TRUE(WaitForRequestWith({"getDisk", "00019700101000000001"})) << "the root folder was not asked for";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("e2e-filemanager.png");

  // A file dragged from another program and dropped on the view goes up into the root.
  const std::string body = Pattern(150000);
  support::WriteFile(scratch_.File("dropped.bin"), body);
  pid_t source = -1;
  const std::string report = scratch_.File("dragsource.report");
  plat::Spawn({{plat::JoinPath(plat::ProgramDir(), "dragsource"), "--report", report, scratch_.File("dropped.bin")},
               {"DISPLAY=" + xvfb_->Display()},
               {}},
              &source);
  ASSERT_GT(source, 0);
  started_.push_back(source);
  const auto window = WaitForWindow("dragsource", 160);
  ASSERT_FALSE(window.empty()) << "no drag source";
  DragTo(window, main["X"] + 600, main["Y"] + 520, report);
  int sourceExit = -1;
  EXPECT_EQ(plat::WaitProcess(source, kProcessWaitMs, &sourceExit), plat::WAIT_OBJECT_0);
  EXPECT_EQ(sourceExit, 0) << "the view did not take the drop";
  EXPECT_TRUE(WaitForCloudFile("dropped.bin", body.size())) << "the dropped file never reached the cloud";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Screenshot("e2e-uploaded.png");

  // "hello.txt" selected and "下载" on the tool bar: the file lands in the download folder.
  const std::string folder = scratch_.File("downloads");
  fs::create_directories(folder);
  ASSERT_TRUE(SetDownloadFolder(folder + "/"));
  ClickAt(main["X"] + kHelloTileX, main["Y"] + kHelloTileY);
  ClickAt(main["X"] + 232, main["Y"] + 140);
  EXPECT_EQ(WaitForLocalFile(folder + "/hello.txt", hello.size()), hello) << "the download did not arrive whole";
  Screenshot("e2e-downloaded.png");

  // The uploaded bytes, fetched back from the cloud.
  ASSERT_EQ(Disk({"get", "dropped.bin", scratch_.File("back.bin")}).exitCode, 0);
  EXPECT_EQ(support::ReadFile(scratch_.File("back.bin")), body);
}

}  // namespace
