#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "Eventually.h"
#include "VolumeFolder.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/UmockdevBed.h"

extern char** environ;

namespace {

// periph-watch as a user runs it with a real stick, the devices from a umockdev test bed
// and the mount table from a file of the test's own (ORVANEMGR_MOUNTINFO).
class PeriphWatchToolTest : public periphtest::UmockdevTest {
 protected:
  void SetUp() override {
    UmockdevTest::SetUp();
    if (IsSkipped()) return;
    support::WriteFile(mountinfo, "31 20 8:17 / " + stick.Root() + " rw - vfat /dev/sdb1 rw\n");
    ::setenv("ORVANEMGR_MOUNTINFO", mountinfo.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("ORVANEMGR_MOUNTINFO"); }
  // Waits (at most 30 s) until the output file holds text.
  bool AwaitOutput(const std::string& text) const {
    return periphtest::Eventually([&] { return support::ReadFile(output).find(text) != std::string::npos; });
  }

  support::TempHome home;
  periphtest::VolumeFolder stick;
  support::TempDir dir;
  const std::string mountinfo = dir.File("mountinfo");
  const std::string output = dir.File("output");
};

// --once: a line per USB storage device, mounted or not; no line for the SATA disk or the
// optical drive.
TEST_F(PeriphWatchToolTest, OnceListsTheUsbStorageDevices) {
  for (const char* name : {"usb-stick-two-partitions.umockdev", "usb-card-reader-empty.umockdev", "sata-disk.umockdev",
                           "usb-optical.umockdev"}) {
    Plug(name);
  }
  const support::ProgramRun run = support::RunProgram({support::ProgramFile("periph-watch"), "--once"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("/dev/sdb  serial=4C530001230812109115 vendor=0781 product=5567  SanDisk Cruzer_Blade  "
                            "removable  volumes: sdb1 at " + stick.Root() + ", sdb2 not mounted\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("/dev/sdc  serial=058F63666485 vendor=058f product=6366  Generic Flash_Card_Reader  "
                            "removable  volumes: none\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
}

// --scan: the stick's volume arrives and its pictures are listed with their real paths;
// pulled out, it is removed; Ctrl-C ends the tool cleanly.
TEST_F(PeriphWatchToolTest, WatchPrintsArrivalPicturesAndRemoval) {
  stick.File("DCIM/100CANON/IMG 0001.jpg");
  stick.File("照片/海边.PNG");
  stick.File("notes.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string program = support::ProgramFile("periph-watch");
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--scan"), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  EXPECT_TRUE(AwaitOutput("watching USB storage"));
  Plug("usb-stick-two-partitions.umockdev");
  EXPECT_TRUE(AwaitOutput("arrived  " + stick.Root() + "  id=4C530001230812109115&305441741 label=\"DATA\" brand=闪迪 "
                          "vid=0781 pid=5567 removable\n"));
  EXPECT_TRUE(AwaitOutput("scanned  " + stick.Root() + "  folders=3 files=3 pictures=2\n"));
  EXPECT_TRUE(AwaitOutput("\n  " + stick.Path("DCIM/100CANON/IMG 0001.jpg") + "\n"));
  EXPECT_TRUE(AwaitOutput("\n  " + stick.Path("照片/海边.PNG") + "\n"));
  bed->Unplug(periphtest::kStickSysPath);
  EXPECT_TRUE(AwaitOutput("removed  " + stick.Root()));

  ::kill(pid, SIGINT);
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << support::ReadFile(output);
}

}  // namespace
