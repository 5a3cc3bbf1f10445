// The real-display test: msgbox-demo under Xvfb (no window manager), clicked with xdotool.
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plat/Folders.h"
#include "plat/Process.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"
#include "support/Xvfb.h"

extern char** environ;

namespace {

constexpr plat::DWORD kExitWaitMs = 15000;

// Starts argv with environment entries that replace ours of the same name, its output in outPath (when given); -1 on
// failure.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath) {
  std::vector<std::string> environment(env);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const auto& extra : env) replaced = replaced || extra.compare(0, name.size(), name) == 0;
    if (!replaced) environment.push_back(entry);
  }
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Stop(pid_t pid) {
  if (pid > 0) support::StopChild(pid);
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!support::OnPath("Xvfb") || !support::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    xvfb = std::make_unique<support::Xvfb>();
    if (!xvfb->Up()) GTEST_SKIP() << "Xvfb did not start";
  }

  // Runs xdotool on the display; its output, or empty when it failed.
  std::string XdoTool(std::vector<std::string> args) {
    std::string output;
    xvfb->XdoTool(std::move(args), dir.File("xdotool.log"), &output);
    return output;
  }

  // The box's geometry on the screen once it is mapped: X, Y, WIDTH, HEIGHT.
  std::map<std::string, int> WaitForBox(const std::string& caption) {
    std::string id;
    for (int i = 0; i < 150 && id.empty(); ++i) {
      id = XdoTool({"search", "--onlyvisible", "--name", "^" + caption + "$"});
      if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::map<std::string, int> geometry;
    std::stringstream lines(XdoTool({"getwindowgeometry", "--shell", id.substr(0, id.find('\n'))}));
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return geometry;
  }

  void ClickAt(int x, int y) { XdoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}); }

  support::TempDir dir;
  support::TempHome home;
  std::unique_ptr<support::Xvfb> xvfb;
};

struct ClickCase {
  const char* name;
  const char* buttons;
  // Client points clicked in order; negative coordinates count from the right or bottom.
  std::vector<std::pair<int, int>> clicks;
  int exitCode;
  const char* output;
};

// The box shown by msgbox-demo on a real X display, clicked where it drew its buttons:
// OK exits 1, the title's close button 2; the check state is printed with a check box.
TEST_F(DisplayTest, ClickedOnARealDisplay) {
  const ClickCase cases[] = {
      {"OK", "1", {{-48, -21}}, 1, "result=1\n"},
      {"title close", "2", {{-23, 17}}, 2, "result=2\n"},
      {"check box, OK", "0x1001", {{20, -17}, {-48, -21}}, 1, "result=1\ncheck=0\n"},
  };
  // In a sanitizer build the demo's exit code must stay its result: the desktop bus
  // library that Qt's X11 platform loads keeps a buffer to the end, which is not ours.
  const std::string suppressions = dir.File("lsan.supp");
  support::WriteFile(suppressions, "leak:libdbus-1.so\n");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string caption = "DisplayClick" + std::to_string(++n);
    const std::string out = dir.File(caption + ".out");
    const pid_t demo = Start({plat::ProgramDir() + "/msgbox-demo", "请点击按钮", caption, c.buttons, "0x20", "0", "下次不再提示"},
                             {"DISPLAY=" + xvfb->Display(), "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" + suppressions},
                             out);
    ASSERT_GT(demo, 0);
    auto g = WaitForBox(caption);
    if (g.size() < 4) {
      Stop(demo);
      FAIL() << "the box did not appear: " << support::ReadFile(out);
    }
    EXPECT_EQ(g["WIDTH"], 400);
    EXPECT_EQ(g["HEIGHT"], 210);
    for (auto [x, y] : c.clicks) {
      ClickAt(g["X"] + (x < 0 ? g["WIDTH"] + x : x), g["Y"] + (y < 0 ? g["HEIGHT"] + y : y));
    }
    int exitCode = -1;
    if (plat::WaitProcess(demo, kExitWaitMs, &exitCode) != plat::WAIT_OBJECT_0) Stop(demo);
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_NE(support::ReadFile(out).find(c.output), std::string::npos) << support::ReadFile(out);
  }
}

}  // namespace
