/*
 * Folder icon marks are checked at three depths. CFolderIcons first runs against a marker that
 * only records, so the exact calls can be compared without a desktop service. CIconMarkingPoster
 * is then put in front of it, where a posted notice may change the marks and also has to reach a
 * sink in the window's place. Last, the real GioFolderMarker works on a temporary folder, and the
 * disk is looked at afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <vector>

#include "FolderIcon/CFolderIcons.h"
#include "FolderIcon/CIconMarkingPoster.h"
#include "FolderIcon/GioFolderMarker.h"
#include "Records/BackupMessages.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

// The call is recorded before the answer is given, so a refused mark shows up in calls as well.
// Setting accept to false affects Mark alone; Unmark still succeeds.
struct FakeMarker : IFolderMarker {
  bool Mark(const std::wstring& folder, const std::wstring& icon) override {
    calls.push_back(L"mark " + folder + L" " + icon);
    return accept;
  }
  bool Unmark(const std::wstring& folder) override {
    calls.push_back(L"unmark " + folder);
    return true;
  }
  std::vector<std::wstring> calls;
  bool accept = true;
};

// The notice is destroyed when Post returns, so only its message and code are kept. A null notice
// is recorded too, but answered with false.
struct NoticeSink : IBackupWindow {
  bool Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) override {
    got.push_back({message, code});
    return notice != nullptr;
  }
  std::vector<std::pair<plat::UINT, int>> got;
};

std::unique_ptr<tagBackupDirNotify> NoticeOf(const std::wstring& path) {
  auto notice = std::make_unique<tagBackupDirNotify>();
  notice->strLocalPath = path;
  return notice;
}

}  // namespace

// A folder is marked once and unmarked once; a refused mark keeps no entry; the quit takes
// every mark.
TEST(FolderIcons, MapFollowsTheMarks) {
  FakeMarker marker;
  CFolderIcons icons(marker, L"/p/icon.png");
  EXPECT_FALSE(icons.CloseDesktopFile(L"/a"));
  EXPECT_TRUE(icons.CreateDesktopFile(L"/a"));
  // A repeated mark reports success without asking the marker again: calls holds a single "mark
  // /a".
  EXPECT_TRUE(icons.CreateDesktopFile(L"/a"));
  EXPECT_TRUE(icons.CreateDesktopFile(L"/b 乙"));
  marker.accept = false;
  EXPECT_FALSE(icons.CreateDesktopFile(L"/c"));
  // The refused /c has no entry, which is why the quit below sends no unmark for it.
  EXPECT_FALSE(icons.IsMarked(L"/c"));
  EXPECT_TRUE(icons.CloseDesktopFile(L"/a"));
  EXPECT_FALSE(icons.CloseDesktopFile(L"/a"));
  // Only /b 乙 is still marked here, so the second quit finds nothing and returns false.
  EXPECT_TRUE(icons.ExitCloseDesktopFile());
  EXPECT_FALSE(icons.ExitCloseDesktopFile());
  EXPECT_EQ(marker.calls, (std::vector<std::wstring>{L"mark /a /p/icon.png", L"mark /b 乙 /p/icon.png",
                                                     L"mark /c /p/icon.png", L"unmark /a", L"unmark /b 乙"}));
}

// Successful binds and unbinds change the marks; every notice goes on to the window.
TEST(FolderIcons, NoticesMarkAndUnmark) {
  FakeMarker marker;
  CFolderIcons icons(marker, L"/i.png");
  NoticeSink sink;
  CIconMarkingPoster poster(icons, sink);
  // Code 1 means the bind failed: no mark is set, yet the notice is still passed on and counts
  // among the four.
  EXPECT_TRUE(poster.Post(WM_BACKUP_DIR_ADDED, 1, NoticeOf(L"/refused")));
  EXPECT_TRUE(poster.Post(WM_BACKUP_DIR_ADDED, 0, NoticeOf(L"/bound")));
  EXPECT_TRUE(poster.Post(WM_BACKUP_DIR_PROGRESS, 0, NoticeOf(L"/other")));
  EXPECT_TRUE(icons.IsMarked(L"/bound"));
  EXPECT_FALSE(icons.IsMarked(L"/refused"));
  EXPECT_TRUE(poster.Post(WM_BACKUP_DIR_CANCELLED, 0, NoticeOf(L"/bound")));
  EXPECT_FALSE(icons.IsMarked(L"/bound"));
  EXPECT_EQ(sink.got.size(), 4u);
}

// Whether or not a metadata service runs here, the user's folder gets no file and keeps its
// permissions.
TEST(FolderIcons, GioMarkLeavesTheFolderAlone) {
  support::TempDir dir;
  const std::string folder = dir.File("我的 照片_%");
  std::filesystem::create_directories(folder);
  support::WriteFile(folder + "/desktop.ini", "mine");
  ::chmod(folder.c_str(), 0751);
  GioFolderMarker marker;
  const bool marked = marker.Mark(plat::FromUtf8(folder), L"/nowhere/icon.png");
  if (marked) {
    EXPECT_TRUE(marker.Unmark(plat::FromUtf8(folder)));
  }
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0751u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // The user's own desktop.ini must stay the single entry, so the order of the directory listing
  // doesn't matter.
  EXPECT_EQ(names, std::vector<std::string>{"desktop.ini"});
  EXPECT_EQ(support::ReadFile(folder + "/desktop.ini"), "mine");
  EXPECT_FALSE(marker.Mark(L"", L"/i.png"));
}
