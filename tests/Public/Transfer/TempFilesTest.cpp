/*
 * Checks that a sweep of a folder deletes leftover working files according to the process id in
 * their names. The test gets one id from a child that has ended and one from a child still
 * sleeping, builds file names around them and sweeps a temporary folder. The sleeping child has to
 * outlive the sweep, so it is killed only at the end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Transfer/TempFiles.h"
#include "plat/Process.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// A process started and ended: its id names no running process.
pid_t EndedProcess() {
  plat::SpawnRequest request;
  request.argv = {"true"};
  pid_t pid = 0;
  EXPECT_EQ(plat::Spawn(request, &pid), plat::ERROR_SUCCESS);
  // Without this wait the id could still name a running process when the sweep looks at it.
  EXPECT_EQ(plat::WaitProcess(pid, 10000, nullptr), plat::WAIT_OBJECT_0);
  return pid;
}

// Named(4321, "outfile.txt") gives "20260101120000_4321_3_outfile.txt"; an empty suffix leaves the
// name ending in "_3_".
std::string Named(pid_t pid, const std::string& suffix) {
  return "20260101120000_" + std::to_string(pid) + "_3_" + suffix;
}

// Only the working files of ended processes go: a live process's stay (a running one and
// this one), and so do names of another shape, links and folders.
TEST(TempFilesTest, WorkingFilesOfEndedProcessesGo) {
  support::TempDir folder;
  const pid_t ended = EndedProcess();
  plat::SpawnRequest sleeper;
  sleeper.argv = {"sleep", "60"};
  pid_t running = 0;
  ASSERT_EQ(plat::Spawn(sleeper, &running), plat::ERROR_SUCCESS);

  const std::vector<std::string> gone = {Named(ended, "outfile.txt"), Named(ended, "checksum.txt")};
  const std::vector<std::string> kept = {
      Named(running, "outfile.txt"),
      Named(::getpid(), "outfile.txt"),
      Named(ended, ""),                                             // no suffix
      "2026010112000_" + std::to_string(ended) + "_3_outfile.txt",  // 13 digits
      "20260101120000_x" + std::to_string(ended) + "_3_outfile.txt",
      "20260101120000_" + std::to_string(ended) + "_outfile.txt",  // no count
      "notes.txt",
  };
  for (const std::string& name : gone) support::WriteFile(folder.File(name), "body");
  for (const std::string& name : kept) support::WriteFile(folder.File(name), "body");
  support::WriteFile(folder.File("target"), "target");
  // The link and the folder below carry fully matching names with an ended id, so only their type
  // can keep them.
  fs::create_symlink(folder.File("target"), folder.File(Named(ended, "link.txt")));
  fs::create_directory(folder.File(Named(ended, "folder")));

  EXPECT_EQ(RemoveDeadWorkingFiles(plat::FromUtf8(folder.Path() + "/")), 2);
  for (const std::string& name : gone) EXPECT_FALSE(fs::exists(folder.File(name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder.File(name))) << name;
  // is_symlink looks at the link itself, while exists would follow it to the target.
  EXPECT_TRUE(fs::is_symlink(folder.File(Named(ended, "link.txt"))));
  EXPECT_TRUE(fs::is_directory(folder.File(Named(ended, "folder"))));
  EXPECT_EQ(RemoveDeadWorkingFiles(L""), 0);

  ::kill(running, SIGKILL);
  plat::WaitProcess(running, 10000, nullptr);
}

}  // namespace
