#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNoticeWaitMs = 20000;

// A tracker on the real clock reporting to the test's thread.
class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::MSG msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_NOREMOVE);  // the thread's queue
    ASSERT_TRUE(tracker.Running());
    fs::create_directories(root);
  }
  void TearDown() override { plat::DetachThreadQueue(); }

  int Watch(const std::string& path, int allowHidden = 1) {
    return tracker.InitalizeTrackerFor(plat::GetCurrentThreadSerial(), plat::FromUtf8(path), nullptr, allowHidden, 1);
  }

  // The next notice, or null after ms.
  std::unique_ptr<TrackNotify> Next(int ms = kNoticeWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      plat::MSG msg;
      if (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE) && msg.message == 1026) {
        return plat::AdoptRecord<TrackNotify>(msg.wParam);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
  }

  // Registers path and waits until its watch stands.
  bool WatchReady(const std::string& path) {
    if (Watch(path) != 1) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoticeWaitMs);
    while (!tracker.IsTracking(plat::FromUtf8(path))) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  void WatchRootReady() { ASSERT_TRUE(WatchReady(root)); }

  support::TempDir dir;
  std::string root = dir.File("watched");
  CFileSystemTracker_Local tracker{plat::SystemClock()};
};

// A file made in a watched tree is reported once, debounced, as new.
TEST_F(TrackerTest, NewFileIsReportedOnce) {
  fs::create_directories(root + "/sub");
  WatchRootReady();
  support::WriteFile(root + "/sub/a.txt", "one");
  support::WriteFile(root + "/sub/a.txt", "one two");
  auto notice = Next();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->path, plat::FromUtf8(root));
  ASSERT_EQ(notice->list.size(), 1u);
  EXPECT_EQ(notice->list[0].Type, FCHG_NEW);
  EXPECT_EQ(notice->list[0].NewParent, plat::FromUtf8(root + "/sub"));
  EXPECT_EQ(notice->list[0].NewName, L"a.txt");
  EXPECT_FALSE(Next(4000));
}

// Registrations count: a second one needs a second removal; paths with trailing or doubled
// separators name the same folder; a file or a missing path is refused.
TEST_F(TrackerTest, RegistrationsAreCounted) {
  ASSERT_TRUE(WatchReady(root));
  EXPECT_EQ(Watch(root + "//"), 1);
  tracker.DeleteTrackDirectory(plat::FromUtf8(root + "/"));
  EXPECT_TRUE(tracker.IsTracking(plat::FromUtf8(root)));
  tracker.DeleteTrackDirectory(plat::FromUtf8(root));
  EXPECT_FALSE(tracker.IsTracking(plat::FromUtf8(root)));
  support::WriteFile(root + "/file", "x");
  EXPECT_EQ(Watch(root + "/file"), 0);
  EXPECT_EQ(Watch(root + "/missing"), 0);
  fs::create_directories(dir.File(".hidden"));
  EXPECT_EQ(Watch(dir.File(".hidden"), 0), 0);
}

// A folder that appears is read at once: files made in it before its watch are in the
// snapshot, so that their later removal is known.
TEST_F(TrackerTest, NewFolderIsReadAtOnce) {
  WatchRootReady();
  fs::create_directories(root + "/new/deeper");
  support::WriteFile(root + "/new/deeper/early.txt", "e");
  auto made = Next();
  ASSERT_TRUE(made);
  ASSERT_EQ(made->list.size(), 1u);
  EXPECT_EQ(made->list[0].Type, DCHG_NEW);
  EXPECT_EQ(made->list[0].NewName, L"new");
  fs::remove(root + "/new/deeper/early.txt");
  auto removed = Next();
  ASSERT_TRUE(removed);
  ASSERT_EQ(removed->list.size(), 1u);
  EXPECT_EQ(removed->list[0].Type, FCHG_DEL);
  EXPECT_EQ(removed->list[0].Parent, plat::FromUtf8(root + "/new/deeper"));
}

// The watched folder itself going away ends the watch with its reason: deleted, renamed in
// place, moved elsewhere.
TEST_F(TrackerTest, FolderGoingAwayEndsTheWatch) {
  struct Away {
    int reason;
    std::function<void(const std::string&)> act;
  };
  const Away cases[] = {
      {TNR_DELETED, [](const std::string& path) { fs::remove_all(path); }},
      {TNR_RENAMED, [](const std::string& path) { fs::rename(path, path + "-renamed"); }},
      {TNR_MOVED, [this](const std::string& path) { fs::rename(path, dir.File("elsewhere/moved")); }},
  };
  fs::create_directories(dir.File("elsewhere"));
  for (const Away& away : cases) {
    const std::string path = dir.File("folder" + std::to_string(away.reason));
    fs::create_directories(path);
    ASSERT_TRUE(WatchReady(path));
    away.act(path);
    auto notice = Next();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->reason, away.reason);
    EXPECT_EQ(notice->path, plat::FromUtf8(path));
    EXPECT_FALSE(tracker.IsTracking(plat::FromUtf8(path)));
  }
}

// A folder above the watched one moved or deleted ends the watch at once with its notice:
// the ancestors are watched, so no periodic look is needed (this tracker's clock never moves).
TEST_F(TrackerTest, AncestorGoingAwayEndsTheWatchAtOnce) {
  support::ManualClock still;
  CFileSystemTracker_Local tracker2(still);
  ASSERT_TRUE(tracker2.Running());
  struct Away {
    int reason;
    std::function<void(const std::string&)> act;
  };
  const Away cases[] = {
      {TNR_MOVED, [](const std::string& parent) { fs::rename(parent, parent + "-renamed"); }},
      {TNR_DELETED, [](const std::string& parent) { fs::remove_all(parent); }},
  };
  for (const Away& away : cases) {
    const std::string parent = dir.File("parent" + std::to_string(away.reason));
    const std::string path = parent + "/deeper/watched";
    fs::create_directories(path);
    ASSERT_EQ(tracker2.InitalizeTrackerFor(plat::GetCurrentThreadSerial(), plat::FromUtf8(path), nullptr, 1, 1), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoticeWaitMs);
    while (!tracker2.IsTracking(plat::FromUtf8(path)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(tracker2.IsTracking(plat::FromUtf8(path)));
    away.act(parent);
    auto notice = Next();
    ASSERT_TRUE(notice) << "no notice without the periodic look";
    EXPECT_EQ(notice->reason, away.reason);
    EXPECT_EQ(notice->path, plat::FromUtf8(path));
    EXPECT_FALSE(tracker2.IsTracking(plat::FromUtf8(path)));
  }
}

// A big new file that this process still writes is held back until it is closed.
TEST_F(TrackerTest, BigFileWaitsUntilClosed) {
  WatchRootReady();
  const std::string big = root + "/big.bin";
  const int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, CFileSystemTracker_Local::kBigFileSize + 1), 0);  // sparse
  EXPECT_FALSE(Next(6000));
  close(fd);
  auto notice = Next();
  ASSERT_TRUE(notice);
  ASSERT_EQ(notice->list.size(), 1u);
  EXPECT_EQ(notice->list[0].NewName, L"big.bin");
}

// A filter that holds the tracker's thread until the test lets it go.
std::atomic<bool> held{false};
std::atomic<bool> release{false};
int HoldingFilter(TrackChangeRecord*) {
  held = true;
  while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return 0;
}

// While the tracker's thread is held, more events come than the kernel queues: the watch
// ends with the notice that changes were lost, so that its owner reads the folder anew.
TEST_F(TrackerTest, OverflowEndsTheWatchWithItsNotice) {
  held = false;
  release = false;
  std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
  int queued = 16384;
  limit >> queued;
  ASSERT_EQ(tracker.InitalizeTrackerFor(plat::GetCurrentThreadSerial(), plat::FromUtf8(root), HoldingFilter, 1, 1), 1);
  const auto until = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNoticeWaitMs);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  };
  ASSERT_TRUE(until([&] { return tracker.IsTracking(plat::FromUtf8(root)); }));
  support::WriteFile(root + "/first.txt", "1");
  ASSERT_TRUE(until([] { return held.load(); }));
  for (int i = 0; i <= queued / 2 + 100; ++i) support::WriteFile(root + "/f" + std::to_string(i), "");
  release = true;
  auto first = Next();  // the batch the filter held
  ASSERT_TRUE(first);
  EXPECT_EQ(first->reason, TNR_CHANGES);
  auto lost = Next();
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->reason, TNR_READ_FAILED);
  EXPECT_EQ(lost->path, plat::FromUtf8(root));
  EXPECT_FALSE(tracker.IsTracking(plat::FromUtf8(root)));
}

}  // namespace
