#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "Transport/TransportManager/CReturnFileWatcher.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

// A watcher over a temporary folder with a recording opener (nothing is ever run) and a
// record of the files handed back.
class ReturnFileWatcherTest : public ::testing::Test {
 protected:
  ReturnFileWatcherTest() {
    seams_.open = [this](const std::wstring& path) {
      std::lock_guard<std::mutex> hold(lock_);
      opened_.push_back(path);
      return openResult_;
    };
    seams_.returnFile = [this](const ReturnFileInfo& info, const std::wstring& path) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        returned_.push_back(info.fileId + L" " + path);
      }
      changed_.notify_all();
    };
  }
  ~ReturnFileWatcherTest() override {
    if (watcher_) {
      EXPECT_TRUE(watcher_->Stop(10000));
    }
  }

  CReturnFileWatcher& Watcher() {
    if (!watcher_) watcher_ = std::make_unique<CReturnFileWatcher>(seams_, clock_);
    return *watcher_;
  }
  ReturnFileInfo Info(const std::string& name, std::wstring id = L"F1") {
    ReturnFileInfo info;
    info.fileId = std::move(id);
    info.folderId = L"C1";
    info.fileName = plat::FromUtf8(name);
    info.localFolder = plat::FromUtf8(dir_.Path());
    return info;
  }
  std::wstring Path(const std::string& name) { return plat::FromUtf8(dir_.File(name)); }
  std::vector<std::wstring> AwaitReturned(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, std::chrono::seconds(10), [&] { return returned_.size() >= count; });
    return returned_;
  }
  std::vector<std::wstring> Opened() {
    std::lock_guard<std::mutex> hold(lock_);
    return opened_;
  }
  // Registers a document with the watcher running and its wait for the entry begun.
  void Register(const std::string& name) {
    support::WriteFile(dir_.File(name), "first");
    ASSERT_TRUE(Watcher().Start());
    ASSERT_TRUE(clock_.AwaitWaits(1));
    ASSERT_TRUE(Watcher().AddReturnFileInfo(Info(name)));
    ASSERT_TRUE(clock_.AwaitWaits(2));
  }

  support::TempDir dir_;
  support::ManualClock clock_;
  CReturnFileWatcher::Seams seams_;
  int openResult_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::wstring> opened_;
  std::vector<std::wstring> returned_;
  std::unique_ptr<CReturnFileWatcher> watcher_;
};

// Saving the document hands it back once the file has been quiet for 4 s; the entry stays
// watched for later saves.
TEST_F(ReturnFileWatcherTest, SavedDocumentIsReturnedAfterTheQuietPeriod) {
  Register("doc.txt");
  EXPECT_EQ(std::vector<std::wstring>{Path("doc.txt")}, Opened());
  support::WriteFile(dir_.File("doc.txt"), "edited text");
  ASSERT_TRUE(clock_.AwaitWaits(3));
  clock_.Advance(CReturnFileWatcher::kQuietMs - 1);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_TRUE(AwaitReturned(0).empty());
  clock_.Advance(1);
  EXPECT_EQ(std::vector<std::wstring>{L"F1 " + Path("doc.txt")}, AwaitReturned(1));
  EXPECT_EQ(1u, Watcher().Count());
}

// An editor that saves by writing another file and renaming it over the document.
TEST_F(ReturnFileWatcherTest, SaveByRenameIsReturned) {
  Register("doc.txt");
  support::WriteFile(dir_.File(".doc.tmp"), "saved by rename");
  ASSERT_EQ(0, std::rename(dir_.File(".doc.tmp").c_str(), dir_.File("doc.txt").c_str()));
  ASSERT_TRUE(clock_.AwaitWaits(3));
  clock_.Advance(CReturnFileWatcher::kQuietMs);
  EXPECT_EQ(std::vector<std::wstring>{L"F1 " + Path("doc.txt")}, AwaitReturned(1));
}

// A document never saved is dropped without a return once kept long enough; one deleted
// meanwhile is dropped at the next look.
TEST_F(ReturnFileWatcherTest, UnsavedOrDeletedDocumentsAreDropped) {
  Register("doc.txt");
  clock_.Advance(CReturnFileWatcher::kKeepMs);
  ASSERT_TRUE(clock_.AwaitWaits(3));
  EXPECT_EQ(0u, Watcher().Count());

  ASSERT_TRUE(Watcher().AddReturnFileInfo(Info("doc.txt")));
  ASSERT_TRUE(clock_.AwaitWaits(4));
  ASSERT_EQ(0, ::unlink(dir_.File("doc.txt").c_str()));
  clock_.Advance(CReturnFileWatcher::kKeepMs);
  ASSERT_TRUE(clock_.AwaitWaits(5));
  EXPECT_EQ(0u, Watcher().Count());
  EXPECT_TRUE(AwaitReturned(0).empty());
}

// A second double-click opens the file again and keeps the first registration.
TEST_F(ReturnFileWatcherTest, SecondRegistrationKeepsTheFirst) {
  Register("doc.txt");
  EXPECT_TRUE(Watcher().AddReturnFileInfo(Info("doc.txt", L"F2")));
  EXPECT_EQ(2u, Opened().size());
  EXPECT_EQ(1u, Watcher().Count());
  support::WriteFile(dir_.File("doc.txt"), "edited text");
  ASSERT_TRUE(clock_.AwaitWaits(3));
  clock_.Advance(CReturnFileWatcher::kQuietMs);
  EXPECT_EQ(std::vector<std::wstring>{L"F1 " + Path("doc.txt")}, AwaitReturned(1));
}

// Refused registrations: bad fields or names, programs, links and desktop entries (never
// opened), a failing opener, and received-share files (opened, not watched).
TEST_F(ReturnFileWatcherTest, Refusals) {
  support::WriteFile(dir_.File("run.sh"), "echo");
  ASSERT_EQ(0, ::chmod(dir_.File("run.sh").c_str(), 0755));
  support::WriteFile(dir_.File("app.Desktop"), "[Desktop Entry]");
  support::WriteFile(dir_.File("doc.txt"), "text");
  ASSERT_EQ(0, ::symlink(dir_.File("doc.txt").c_str(), dir_.File("link.txt").c_str()));
  struct Case {
    const char* what;
    ReturnFileInfo info;
  } refusedUnopened[] = {
      {"no id", Info("doc.txt", L"")},
      {"path in name", Info("sub/doc.txt")},
      {"dot dot", Info("..")},
      {"program", Info("run.sh")},
      {"desktop entry", Info("app.Desktop")},
      {"link", Info("link.txt")},
      {"missing", Info("none.txt")},
  };
  for (const Case& c : refusedUnopened) EXPECT_FALSE(Watcher().AddReturnFileInfo(c.info)) << c.what;
  EXPECT_TRUE(Opened().empty());

  openResult_ = 2;
  EXPECT_FALSE(Watcher().AddReturnFileInfo(Info("doc.txt")));
  openResult_ = 0;
  ReturnFileInfo shared = Info("doc.txt");
  shared.shareId = CReturnFileWatcher::kShareRootId;
  EXPECT_FALSE(Watcher().AddReturnFileInfo(shared));
  EXPECT_EQ(2u, Opened().size());
  EXPECT_EQ(0u, Watcher().Count());
}

// Changed means the file exists and its size or last-write time moved.
TEST_F(ReturnFileWatcherTest, IsReturnFileChanged) {
  support::WriteFile(dir_.File("doc.txt"), "text");
  ReturnFileInfo info = Info("doc.txt");
  struct stat st {};
  ASSERT_EQ(0, ::stat(dir_.File("doc.txt").c_str(), &st));
  info.size = 4;
  info.lastWrite = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  EXPECT_FALSE(CReturnFileWatcher::IsReturnFileChanged(Path("doc.txt"), info));
  info.size = 5;
  EXPECT_TRUE(CReturnFileWatcher::IsReturnFileChanged(Path("doc.txt"), info));
  info.size = 4;
  info.lastWrite += 1;
  EXPECT_TRUE(CReturnFileWatcher::IsReturnFileChanged(Path("doc.txt"), info));
  EXPECT_FALSE(CReturnFileWatcher::IsReturnFileChanged(Path("none.txt"), info));
}

}  // namespace
