#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "App/ProcessScan.h"
#include "plat/Process.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

// A copy of sleep under a name of the test's choosing, running until the test ends.
class NamedChild {
 public:
  NamedChild(const support::TempDir& dir, const std::string& name, std::vector<std::string> environment = {}) {
    const std::string path = dir.File(name);
    std::filesystem::copy_file("/bin/sleep", path);
    plat::Spawn({{path, "30"}, std::move(environment), {}}, &pid_);
  }
  ~NamedChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      plat::WaitProcess(pid_, 5000, nullptr);
    }
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Another process of the user under that program name is found, in any letter case; a
// name nobody runs is not; the own process never counts. A client of another home is no
// client of ours.
TEST(ProcessScanTest, FindsOtherProcessesByProgramName) {
  support::TempHome home;
  support::TempDir dir;
  NamedChild child(dir, "OrvaneScanProbe");
  NamedChild elsewhere(dir, "OrvaneScanOther", {"ORVANEMGR_HOME=" + dir.File("other-home")});
  ASSERT_GT(child.Pid(), 0);
  ASSERT_GT(elsewhere.Pid(), 0);
  EXPECT_EQ(FindProcessByName("orvanescanprobe"), 1);
  EXPECT_EQ(FindProcessByName("ORVANESCANPROBE"), 1);
  EXPECT_EQ(FindProcessByName("orvanescanprobe-none"), 0);
  EXPECT_EQ(FindProcessByName("orvanescanother"), 0);
}

// In a process table of the test's making, the program's other processes by the folders
// their environment gives: only those that share ours count; one whose environment cannot
// be read counts too.
TEST(ProcessScanTest, OnlyClientsOfTheSameFoldersCount) {
  support::TempHome home;
  const struct {
    const char* pid;
    std::vector<std::string> environment;  // the entries of its environ file
    bool readable;
    int found;
  } cases[] = {
      {"101", {"PATH=/bin", "ORVANEMGR_HOME=" + home.Path()}, true, 1},
      {"102", {"ORVANEMGR_HOME=" + home.Path() + "/"}, true, 1},
      {"103", {"ORVANEMGR_HOME=/elsewhere"}, true, 0},
      {"104", {"HOME=/home/u", "XDG_CONFIG_HOME=/xdg/config"}, true, 0},
      {"105", {}, true, 0},
      {"106", {}, false, 1},
  };
  for (const auto& c : cases) {
    support::TempDir proc;
    const std::string dir = proc.File(c.pid);
    std::filesystem::create_directory(dir);
    std::filesystem::create_symlink("/opt/client/Orvanemgr", dir + "/exe");
    std::string block;
    for (const std::string& entry : c.environment) block += entry + '\0';
    if (c.readable) support::WriteFile(dir + "/environ", block);
    EXPECT_EQ(FindProcessByName("orvanemgr", proc.Path()), c.found) << c.pid;
  }
}

// In a process table of the test's making: the own process never counts, a program
// replaced on disk still counts under its name, and entries that are no processes are
// passed over.
TEST(ProcessScanTest, OwnProcessAndOddEntries) {
  support::TempDir proc;
  const auto entry = [&](const std::string& name, const std::string& exe) {
    std::filesystem::create_directory(proc.File(name));
    std::filesystem::create_symlink(exe, proc.File(name + "/exe"));
  };
  entry(std::to_string(::getpid()), "/opt/client/Orvanemgr");
  entry("999999", "/opt/old/Updated (deleted)");
  entry("self", "/opt/client/Named");
  entry("12x", "/opt/client/Named");
  EXPECT_EQ(FindProcessByName("orvanemgr", proc.Path()), 0);
  EXPECT_EQ(FindProcessByName("updated", proc.Path()), 1);
  EXPECT_EQ(FindProcessByName("named", proc.Path()), 0);
}

// A process that is ending no longer shows its program file while its threads still close
// what it held open (the client's channel among them): it counts by its command name, the
// kernel's first 15 bytes of the program's name, until no thread of it runs.
TEST(ProcessScanTest, EndingProcessCountsUntilItsLastThreadEnded) {
  const struct {
    const char* name;
    const char* command;  // the comm file, absent when null
    std::vector<char> threadStates;
    int found;
  } cases[] = {
      {"last threads running", "Orvanemgr", {'Z', 'R', 'S'}, 1},
      {"a thread waiting on the disk", "Orvanemgr", {'Z', 'D'}, 1},
      {"all threads ended", "Orvanemgr", {'Z', 'Z'}, 0},
      {"leader only, ended", "Orvanemgr", {'X'}, 0},
      {"another program", "Orvanemgrd", {'R'}, 0},
      {"no command", nullptr, {'R'}, 0},
      {"no threads listed", "Orvanemgr", {}, 0},
  };
  for (const auto& c : cases) {
    support::TempDir proc;
    const std::string dir = proc.File("4242");
    std::filesystem::create_directories(dir + "/task");
    support::TempHome home;
    support::WriteFile(dir + "/environ", "ORVANEMGR_HOME=" + home.Path() + '\0');
    if (c.command) support::WriteFile(dir + "/comm", std::string(c.command) + "\n");
    int tid = 4242;
    for (const char state : c.threadStates) {
      const std::string task = dir + "/task/" + std::to_string(tid);
      std::filesystem::create_directory(task);
      support::WriteFile(task + "/stat", std::to_string(tid) + " (Orvan (e)) " + state + " 1 4242 4242 0 -1");
      ++tid;
    }
    EXPECT_EQ(FindProcessByName("orvanemgr", proc.Path()), c.found) << c.name;
  }
  // A name longer than the command keeps is matched by its first 15 bytes.
  support::TempDir proc;
  const std::string dir = proc.File("77");
  std::filesystem::create_directories(dir + "/task/77");
  support::WriteFile(dir + "/comm", "OrvaneMgrUpgrad\n");
  support::WriteFile(dir + "/task/77/stat", "77 (OrvaneMgrUpgrad) S 1");
  EXPECT_EQ(FindProcessByName("orvanemgrupgrader", proc.Path()), 1);
  EXPECT_EQ(FindProcessByName("orvanemgrupgrad", proc.Path()), 1);
  EXPECT_EQ(FindProcessByName("orvanemgrup", proc.Path()), 0);
}

// A process table that cannot be read reports that nothing was seen, not "found".
TEST(ProcessScanTest, UnreadableTableReportsMinusOne) {
  EXPECT_EQ(FindProcessByName("anything", "/nonexistent-proc-root"), -1);
}

struct WaitCase {
  const char* name;
  std::vector<int> looks;  // results of the looks, the last repeating
  bool gone;
  std::uint64_t elapsedMs;
};

// The wait looks every 500 ms, ends when the other process went, gives up after 20 s, and
// stops at once when it cannot look.
TEST(ProcessScanTest, WaitForOtherProcessQuitTable) {
  const std::vector<WaitCase> cases = {
      {"none running", {0}, true, 0},
      {"quits after two looks", {1, 1, 0}, true, 1000},
      {"never quits", {1}, false, 20500},
      {"cannot look", {-1}, false, 0},
      {"cannot look after one", {1, -1}, false, 500},
  };
  for (const WaitCase& c : cases) {
    support::ManualClock clock;
    const std::uint64_t start = clock.TickCount64();
    std::size_t look = 0;
    std::string asked;
    const bool gone = WaitForOtherProcessQuit("OrvaneMgr", clock, [&](const std::string& name) {
      asked = name;
      const int r = c.looks[std::min(look, c.looks.size() - 1)];
      ++look;
      return r;
    });
    EXPECT_EQ(gone, c.gone) << c.name;
    EXPECT_EQ(clock.TickCount64() - start, c.elapsedMs) << c.name;
    EXPECT_EQ(asked, "orvanemgr") << c.name;
  }
}

}  // namespace
