#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "mfcctrl/DragDrop/CStagedFileWatcher.h"
#include "plat/msg/Window.h"
#include "plat/Text.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

// The paths the watcher reported, waited for with a generous bound.
class Reports {
 public:
  void Add(const std::wstring& path) {
    std::lock_guard<std::mutex> hold(lock_);
    paths_.push_back(path);
    changed_.notify_all();
  }
  bool AwaitCount(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return paths_.size() >= count; });
  }
  std::vector<std::wstring> Paths() {
    std::lock_guard<std::mutex> hold(lock_);
    return paths_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::wstring> paths_;
};

void MakeDir(const std::string& path) { ASSERT_EQ(plat::MakeDirs(path, 0700), 0) << path; }

// Staged names created or moved in anywhere below a root are reported, in folders that
// existed at the start and in folders made later (also a file that was in a new folder
// before its watch began); other names, hidden folders and folders past the depth limit are
// not watched.
TEST(StagedFileWatcher, ReportsStagedNamesBelowTheRoots) {
  support::TempDir dir;
  const std::string root = dir.File("home");
  MakeDir(root + "/Desktop");
  MakeDir(root + "/.cache");
  MakeDir(root + "/a/b/c/d/e");
  Reports reports;
  CStagedFileWatcher watcher({root}, [&](const std::wstring& path) { reports.Add(path); });
  ASSERT_TRUE(watcher.Start());
  EXPECT_EQ(watcher.WatchedFolders(), 6u);  // home, Desktop, a, b, c, d

  support::WriteFile(root + "/.cache/.OrvaneMgr_basefile_1.dat", "");
  support::WriteFile(root + "/a/b/c/d/e/.OrvaneMgr_basefile_2.dat", "");
  support::WriteFile(root + "/Desktop/notes.txt", "");
  support::WriteFile(root + "/Desktop/.OrvaneMgr_basefile_3.dat", "");
  support::WriteFile(dir.File("outside.OrvaneMgr_basefile_4.dat"), "");
  ASSERT_EQ(::rename(dir.File("outside.OrvaneMgr_basefile_4.dat").c_str(), (root + "/.OrvaneMgr_basefile_4.dat").c_str()), 0);
  MakeDir(dir.File("prepared"));
  support::WriteFile(dir.File("prepared/.OrvaneMgr_basefile_5.dat"), "");
  ASSERT_EQ(::rename(dir.File("prepared").c_str(), (root + "/Desktop/new").c_str()), 0);
  ASSERT_TRUE(reports.AwaitCount(3));
  support::WriteFile(root + "/Desktop/new/.OrvaneMgr_basefile_6.dat", "");
  ASSERT_TRUE(reports.AwaitCount(4));

  std::vector<std::wstring> paths = reports.Paths();
  std::sort(paths.begin(), paths.end());
  const std::wstring home = plat::FromUtf8(root);
  EXPECT_EQ(paths, (std::vector<std::wstring>{home + L"/.OrvaneMgr_basefile_4.dat",
                                              home + L"/Desktop/.OrvaneMgr_basefile_3.dat",
                                              home + L"/Desktop/new/.OrvaneMgr_basefile_5.dat",
                                              home + L"/Desktop/new/.OrvaneMgr_basefile_6.dat"}));
  EXPECT_TRUE(watcher.Stop(5000));
}

// End to end on the view's thread: a drag's staged file appearing under a watched root
// reaches the view's window as a notice and becomes the download of the dragged items into
// that folder.
using WatchedView = dragtest::DragDropTest;

TEST_F(WatchedView, WatchedRootLeadsToDownload) {
  CViewDragDrop* view = nullptr;
  plat::HWND window = plat::CreateWindow(L"DragDropTestView", L"", nullptr,
                                         [&](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
                                           if (message == CViewDragDrop::kNoticeMessage) return static_cast<plat::LRESULT>(view->OnNotice(w));
                                           return plat::DefWindowProc(hwnd, message, w, l);
                                         });
  ASSERT_NE(window, nullptr);
  CViewDragDrop watched({host, commands, &label, timers, window, clock, dir.File("staging")});
  view = &watched;
  struct Closer {
    plat::HWND window;
    ~Closer() { plat::DestroyWindow(window); }
  } closer{window};
  ASSERT_TRUE(watched.RegShell({dir.Path()}));
  host.selection = {dragtest::File(L"a"), dragtest::Folder(L"f")};
  host.onDrag = [&](const QMimeData&) { LocalCopy(watched.Drag().Items().key); };
  ASSERT_EQ(watched.Drag().OnDragStart(), 1);
  EXPECT_TRUE(support::PumpUntil([&] { return !host.downloads.empty(); }, 10000));
  ASSERT_EQ(host.downloads.size(), 1u);
  EXPECT_EQ(host.downloads[0].copy, 1);
  EXPECT_EQ(host.downloads[0].folder, LocalFolder());
  EXPECT_EQ(host.downloads[0].keys, (std::vector<std::wstring>{L"a", L"f"}));
}

}  // namespace
