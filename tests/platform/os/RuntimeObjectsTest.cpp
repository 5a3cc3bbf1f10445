#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "plat/LocalClient.h"
#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"
#include "plat/RuntimeObjects.h"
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

}  // namespace
