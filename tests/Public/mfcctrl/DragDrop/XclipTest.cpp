// The clipboard's file lists seen by another X client (xclip) on a real X server.
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plat/Folders.h"
#include "support/ProgramRun.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"
#include "support/Xvfb.h"

extern char** environ;

namespace {

// Starts a program of ours or of PATH in the background, its output in outPath; -1 on failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& outPath) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A background program stopped with the object.
struct Child {
  pid_t pid;
  ~Child() {
    if (pid > 0) support::StopChild(pid);
  }
};

class XclipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!support::OnPath("Xvfb") || !support::OnPath("xclip")) GTEST_SKIP() << "Xvfb or xclip is not installed";
    xvfb = std::make_unique<support::Xvfb>();
    if (!xvfb->Up()) GTEST_SKIP() << "Xvfb did not start";
    // Only the programs this test starts use them; the test itself stays offscreen.
    ::setenv("DISPLAY", xvfb->Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }

  std::string Probe() const { return plat::ProgramDir() + "/dragdrop-clip-probe"; }
  std::string Xclip(const std::string& target) {
    return support::RunProgram({"xclip", "-o", "-selection", "clipboard", "-t", target}).output;
  }

  support::TempDir dir;
  std::unique_ptr<support::Xvfb> xvfb;
};

// The file list the views put on the clipboard, read by xclip in each of the three formats.
TEST_F(XclipTest, OtherClientsReadTheThreeFormats) {
  struct Case {
    const char* verb;
    const char* gnome;
    const char* kde;
  } cases[] = {{"copy", "copy\nfile:///tmp/a%20b.dat", "0"}, {"cut", "cut\nfile:///tmp/a%20b.dat", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    const std::string out = dir.File(std::string("put-") + c.verb);
    Child put{Spawn({Probe(), "put", c.verb, "/tmp/a b.dat"}, out)};
    ASSERT_GT(put.pid, 0);
    bool ready = false;
    for (int i = 0; i < 200 && !ready; ++i) {
      ready = support::ReadFile(out).find("ready") != std::string::npos;
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(ready);
    const std::string targets = Xclip("TARGETS");
    EXPECT_NE(targets.find("text/uri-list"), std::string::npos) << targets;
    EXPECT_EQ(Xclip("text/uri-list"), "file:///tmp/a%20b.dat\r\n");
    EXPECT_EQ(Xclip("x-special/gnome-copied-files"), c.gnome);
    EXPECT_EQ(Xclip("application/x-kde-cutselection"), c.kde);
  }
}

// Files another client put on the clipboard as text/uri-list are the views' local files,
// as a copy.
TEST_F(XclipTest, ReadsAnotherClientsUriList) {
  support::WriteFile(dir.File("list"), "file:///tmp/x%20y.txt\r\nhttps://example.org/z\r\nfile:///tmp/w\r\n");
  Child offer{Spawn({"xclip", "-quiet", "-i", "-selection", "clipboard", "-t", "text/uri-list", dir.File("list")},
                    dir.File("xclip.log"))};
  ASSERT_GT(offer.pid, 0);
  std::string got;
  for (int i = 0; i < 100 && got.find("file") == std::string::npos; ++i) {
    got = support::RunProgram({Probe(), "get"}).output;
    if (got.find("file") == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(got, "effect 1\nfile /tmp/x y.txt\nfile /tmp/w\n");
}

}  // namespace
