#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstdlib>
#include <ctime>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "plat/LocalClient.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"
#include "plat/RuntimeObjects.h"
#include "plat/Folders.h"
#include "plat/UniqueFd.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

using namespace plat;
using ostest::kHangMs;

namespace {

bool OnDisk(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// Every file of the objects of that name: a mutex's two, an event's, a server's two.
std::vector<std::string> FilesOf(const std::string& name) {
  const std::string socket = LocalSocketPath(name);
  return {RuntimeObjectPath(name, "mutex"), RuntimeObjectPath(name, "mutex-open"), RuntimeObjectPath(name, "event"),
          socket, socket + ".lock"};
}

// Children holding a mutex, an event and a channel of that name, once all three are there.
std::vector<pid_t> HoldAll(const std::string& name) {
  std::vector<pid_t> children = {ostest::StartChild({"hold-mutex", name}), ostest::StartChild({"hold-event", name}),
                                 ostest::StartChild({"serve", name})};
  EXPECT_TRUE(ostest::WaitUntil([&] {
    return NamedMutex().Open(name) == ERROR_SUCCESS && NamedEvent().Open(name) == ERROR_SUCCESS &&
           LocalClient().Connect(name, kHangMs) == ERROR_SUCCESS;
  }));
  return children;
}

// What killed processes left in the runtime folder (a mutex's files, an event, a server's
// socket and lock) goes with RemoveRuntimeLeftovers, as a start calls it; what live
// processes hold stays and keeps working.
TEST(RuntimeObjectsTest, LeftoversOfKilledProcessesAreRemoved) {
  support::TempHome home;
  const std::vector<pid_t> dead = HoldAll("dead");
  const std::vector<pid_t> live = HoldAll("live");
  for (pid_t child : dead) ostest::KillChild(child);
  for (const std::string& file : FilesOf("dead")) ASSERT_TRUE(OnDisk(file)) << file << ": nothing left to remove";

  RemoveRuntimeLeftovers();
  for (const std::string& file : FilesOf("dead")) EXPECT_FALSE(OnDisk(file)) << file;
  for (const std::string& file : FilesOf("live")) EXPECT_TRUE(OnDisk(file)) << file;
  EXPECT_EQ(NamedMutex().Open("live"), ERROR_SUCCESS);
  EXPECT_EQ(NamedEvent().Open("live"), ERROR_SUCCESS);
  EXPECT_EQ(LocalClient().Connect("live", kHangMs), ERROR_SUCCESS);
  for (pid_t child : live) ostest::KillChild(child);
}

// The last handle of a mutex and a server that stops remove their files.
TEST(RuntimeObjectsTest, LastHandleRemovesItsFiles) {
  support::TempHome home;
  {
    NamedMutex first;
    NamedMutex second;
    ASSERT_EQ(first.Create("m", true), ERROR_SUCCESS);
    ASSERT_EQ(second.Create("m", false), ERROR_ALREADY_EXISTS);
    first.Close();
    EXPECT_TRUE(OnDisk(RuntimeObjectPath("m", "mutex-open"))) << "second still holds it";
  }
  EXPECT_FALSE(OnDisk(RuntimeObjectPath("m", "mutex")));
  EXPECT_FALSE(OnDisk(RuntimeObjectPath("m", "mutex-open")));
}

// Hand-over pages that a killed process left (they hold a token) go with the sweep of a
// start once their time has passed; younger ones, which a running process still removes
// itself, links and another user's file stay.
TEST(RuntimeObjectsTest, PagesPastTheirTimeGoWithTheSweep) {
  support::TempHome home;
  const std::int64_t now = ::time(nullptr);
  const auto page = [&](const std::string& name, int ageS) {
    const std::string path = JoinPath(RuntimeDir(), name);
    support::WriteFile(path, "token");
    const timespec times[2] = {{now - ageS, 0}, {now - ageS, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
  };
  const std::string left = page("page-left.html", 61);
  const std::string young = page("page-young.html", 30);
  const std::string others = page("page-others.html", 3600);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(others.c_str(), 4242, 4242), 0);
  }
  support::TempDir elsewhere;
  support::WriteFile(elsewhere.File("target.html"), "kept");
  ASSERT_EQ(::symlink(elsewhere.File("target.html").c_str(), JoinPath(RuntimeDir(), "page-link.html").c_str()), 0);

  RemoveRuntimeLeftovers();
  EXPECT_FALSE(OnDisk(left));
  EXPECT_TRUE(OnDisk(young));
  if (root) {
    EXPECT_TRUE(OnDisk(others)) << "another user's file";
  }
  EXPECT_TRUE(OnDisk(JoinPath(RuntimeDir(), "page-link.html")));
  EXPECT_EQ(support::ReadFile(elsewhere.File("target.html")), "kept");
}

// Where flock is done with NFS's byte-range locks (ORVANEMGR_HOME may lie on NFS), an
// exclusive lock is granted only through a descriptor open for writing: the folder's own
// lock still keeps the named objects' make, open and give-up apart, and they all work.
TEST(RuntimeObjectsTest, NamedObjectsWorkWhereFlockNeedsADescriptorOpenForWriting) {
  support::TempHome home;
  std::vector<std::string> nfs = {"LD_PRELOAD=" + support::ProgramFile("libnfs_lock_rule.so")};
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's runtime is then no longer the child's first library; it works all the same.
  const char* options = std::getenv("ASAN_OPTIONS");
  nfs.push_back("ASAN_OPTIONS=" + (options != nullptr ? std::string(options) + ":" : std::string()) +
                "verify_asan_link_order=0");
#endif
  EXPECT_EQ(ostest::FinishChild(ostest::StartChild({"use-runtime"}, nfs)), 0)
      << "the child's ini, named mutex or event could not be made";
}

// A process of an earlier build locks the runtime folder itself while it makes or gives up
// a named object; a process of this build still waits for it.
TEST(RuntimeObjectsTest, FolderLockOfEarlierBuildsIsStillHonoured) {
  support::TempHome home;
  const UniqueFd folder(::open(RuntimeDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(::flock(folder.Get(), LOCK_EX), 0);
  const pid_t child = ostest::StartChild({"use-runtime"});
  EXPECT_TRUE(ostest::WaitUntil([&] { return ostest::CurrentSyscall(child) == SYS_flock; }))
      << "the child did not wait for the folder's lock";
  ::flock(folder.Get(), LOCK_UN);
  EXPECT_EQ(ostest::FinishChild(child), 0);
}

}  // namespace
