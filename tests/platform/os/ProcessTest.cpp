#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "plat/Process.h"
#include "plat/Tick.h"
#include "support/TempHome.h"

using namespace plat;
using ostest::kHangMs;

namespace {

std::vector<std::string> SplitAtNul(const std::string& bytes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(bytes.substr(start, end - start));
  }
  return parts;
}

class ProcessTest : public testing::Test {
 protected:
  // Puts a script into a folder of its own at the front of PATH for the life of the test.
  void InstallScript(const std::string& name, const std::string& body) {
    std::string path = bin_.File(name);
    support::WriteFile(path, body);
    ::chmod(path.c_str(), 0755);
    oldPath_ = std::getenv("PATH");
    ::setenv("PATH", (bin_.Path() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    if (!oldPath_.empty()) ::setenv("PATH", oldPath_.c_str(), 1);
  }

  support::TempHome home_;
  support::TempDir bin_;
  std::string oldPath_;
};

// Every argument reaches the program as it is: no shell ever expands or splits it. The
// extra environment and the working folder are applied too.
TEST_F(ProcessTest, ArgumentsArriveLiterally) {
  const std::vector<std::string> args = {"a; touch " + home_.File("pwned"), "$(touch " + home_.File("pwned2") + ")",
                                         "`id`", "two words", "*", "", "-n", "\"quoted\" 'single'", "line\nbreak"};
  std::string out = home_.File("out");
  SpawnRequest request;
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  request.argv = {self, "--child", "print-args"};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.environment = {"ORVANE_CHILD_OUT=" + out, "ORVANE_CHILD_VALUE=x=y; $HOME"};
  request.workingDir = home_.Path();
  pid_t pid = 0;
  ASSERT_EQ(Spawn(request, &pid), ERROR_SUCCESS);
  int code = -1;
  ASSERT_EQ(WaitProcess(pid, kHangMs, &code), WAIT_OBJECT_0);
  EXPECT_EQ(code, 0);

  std::vector<std::string> expected = args;
  expected.push_back("cwd=" + home_.Path());
  expected.push_back("value=x=y; $HOME");
  EXPECT_EQ(SplitAtNul(support::ReadFile(out)), expected);
  EXPECT_NE(::access(home_.File("pwned").c_str(), F_OK), 0);
  EXPECT_NE(::access(home_.File("pwned2").c_str(), F_OK), 0);
}

// Exit codes come back as the process gave them; a signal shows as 128 + its number.
TEST_F(ProcessTest, ExitCodesAndSignals) {
  const struct {
    std::vector<std::string> mode;
    int signal;
    int expected;
  } cases[] = {{{"exit", "0"}, 0, 0}, {{"exit", "3"}, 0, 3}, {{"exit", "255"}, 0, 255}, {{"sleep"}, SIGKILL, 137},
               {{"sleep"}, SIGTERM, 128 + SIGTERM}};
  for (const auto& c : cases) {
    pid_t pid = ostest::StartChild(c.mode);
    if (c.signal != 0) ::kill(pid, c.signal);
    int code = -1;
    ASSERT_EQ(WaitProcess(pid, kHangMs, &code), WAIT_OBJECT_0);
    EXPECT_EQ(code, c.expected) << c.mode[0] << " " << c.signal;
    EXPECT_FALSE(IsProcessAlive(pid));
  }
}

// A wait on a running process times out and leaves it running; an ended child counts as
// not alive even before it is reaped.
TEST_F(ProcessTest, WaitTimesOutAndAliveTracksTheEnd) {
  pid_t pid = ostest::StartChild({"sleep"});
  int code = 12345;
  EXPECT_EQ(WaitProcess(pid, 30, &code), WAIT_TIMEOUT);
  EXPECT_EQ(code, 12345);
  EXPECT_TRUE(IsProcessAlive(pid));
  ::kill(pid, SIGKILL);
  EXPECT_TRUE(ostest::WaitUntil([&] { return !IsProcessAlive(pid); }));
  EXPECT_EQ(WaitProcess(pid, kHangMs, &code), WAIT_OBJECT_0);
  EXPECT_EQ(code, 137);
  EXPECT_EQ(WaitProcess(0, 0, &code), WAIT_FAILED);
  EXPECT_FALSE(IsProcessAlive(0));
}

// A process that is not our child can be waited for; its exit code is not ours to know.
TEST_F(ProcessTest, WaitsForAProcessThatIsNotOurChild) {
  EXPECT_TRUE(IsProcessAlive(1));
  int code = 12345;
  EXPECT_EQ(WaitProcess(1, 0, &code), WAIT_TIMEOUT);
  EXPECT_EQ(code, 12345);
}

// A file without a program format is refused; it is never handed to a shell as a script.
TEST_F(ProcessTest, ScriptWithoutInterpreterLineIsNotRunByAShell) {
  InstallScript("plain-script", "touch " + home_.File("ran") + "\n");
  SpawnRequest request;
  request.argv = {"plain-script"};
  pid_t pid = 0;
  DWORD rc = Spawn(request, &pid);
  if (rc == ERROR_SUCCESS) WaitProcess(pid, kHangMs, nullptr);
  EXPECT_EQ(rc, ERROR_INVALID_PARAMETER);
  EXPECT_NE(::access(home_.File("ran").c_str(), F_OK), 0);
}

TEST_F(ProcessTest, BadRequestsAreRefused) {
  const struct {
    const char* what;
    SpawnRequest request;
    DWORD expected;
  } cases[] = {
      {"no argv", {{}, {}, {}}, ERROR_INVALID_PARAMETER},
      {"empty program", {{""}, {}, {}}, ERROR_INVALID_PARAMETER},
      {"NUL in an argument", {{"/bin/true", std::string("a\0b", 3)}, {}, {}}, ERROR_INVALID_PARAMETER},
      {"entry without =", {{"/bin/true"}, {"NAME"}, {}}, ERROR_INVALID_PARAMETER},
      {"entry without a name", {{"/bin/true"}, {"=value"}, {}}, ERROR_INVALID_PARAMETER},
      {"missing program", {{"/nonexistent/program"}, {}, {}}, ERROR_FILE_NOT_FOUND},
      {"bare name not in PATH", {{"no-such-program-here"}, {}, {}}, ERROR_FILE_NOT_FOUND},
      {"missing working folder", {{"/bin/true"}, {}, "/nonexistent/folder"}, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    pid_t pid = 0;
    DWORD rc = Spawn(c.request, &pid);
    if (rc == ERROR_SUCCESS) WaitProcess(pid, kHangMs, nullptr);
    EXPECT_EQ(rc, c.expected) << c.what;
  }
}

// xdg-open gets the text as its one argument, whatever it holds, and is not left as our
// child.
TEST_F(ProcessTest, OpenWithDefaultAppPassesOneArgument) {
  std::string out = home_.File("opened");
  InstallScript("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out + ".tmp\" && mv \"" + out + ".tmp\" \"" + out + "\"\n");
  const std::string target = "https://example.invalid/a b?x=1;$(id)&y=`id`";
  ASSERT_EQ(OpenWithDefaultApp(target), ERROR_SUCCESS);
  ASSERT_TRUE(ostest::WaitUntil([&] { return ::access(out.c_str(), F_OK) == 0; }));
  EXPECT_EQ(support::ReadFile(out), "1|" + target);
  siginfo_t info{};
  EXPECT_NE(::waitid(P_ALL, 0, &info, WEXITED | WNOHANG), 0) << "no child of ours is left";
}

TEST_F(ProcessTest, OpenWithDefaultAppRefusesOptionsAndMissingTool) {
  for (const std::string& bad : {std::string(""), std::string("-x"), std::string("--help"), std::string("a\0b", 3)}) {
    EXPECT_EQ(OpenWithDefaultApp(bad), ERROR_INVALID_PARAMETER) << bad;
  }
  std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", bin_.Path().c_str(), 1);
  EXPECT_EQ(OpenWithDefaultApp("https://example.invalid/"), ERROR_FILE_NOT_FOUND);
  ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace

// A standard input given to the program arrives whole and then ends; one over 64 KiB is
// refused before anything starts.
TEST_F(ProcessTest, StandardInputArrivesThenEnds) {
  const std::string out = home_.File("stdin");
  for (const std::string& text : {std::string("13800138000\ntoken with blanks\n"), std::string(), std::string(65536, 'x')}) {
    SpawnRequest request;
    request.argv = {"/bin/sh", "-c", "cat > \"$0\"", out};
    request.standardInput = text;
    pid_t pid = 0;
    ASSERT_EQ(Spawn(request, &pid), ERROR_SUCCESS);
    int code = -1;
    ASSERT_EQ(WaitProcess(pid, kHangMs, &code), WAIT_OBJECT_0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(support::ReadFile(out), text);
  }
  SpawnRequest tooLong;
  tooLong.argv = {"/bin/true"};
  tooLong.standardInput = std::string(65537, 'x');
  pid_t pid = 0;
  EXPECT_EQ(Spawn(tooLong, &pid), ERROR_INVALID_PARAMETER);
}
