#include <sys/stat.h>

#include "DragDropFixture.h"
#include "mfcctrl/DragDrop/FileListData.h"

namespace dragtest {
namespace {

bool Exists(const std::wstring& path) {
  struct stat st {};
  return ::lstat(plat::ToUtf8(path).c_str(), &st) == 0;
}

// A copied staged file pasted in a local folder: the copy goes, the items are downloaded
// there in copy mode and the clipboard keeps the staged file for the next paste. A cut
// downloads in move mode and empties the clipboard.
TEST_F(DragDropTest, PastedInAFolderDownloads) {
  for (int copy : {1, 0}) {
    SCOPED_TRACE(copy);
    host.downloads.clear();
    host.selection = {File(L"a"), Folder(L"f")};
    ASSERT_EQ(dd.Clipboard().DoCopyOrCut(copy), 0);
    const std::wstring path = LocalCopy(dd.Clipboard().Items().key);
    EXPECT_TRUE(dd.Notice(path));
    EXPECT_FALSE(Exists(path));
    ASSERT_EQ(host.downloads.size(), 1u);
    EXPECT_EQ(host.downloads[0].copy, copy);
    EXPECT_EQ(host.downloads[0].folder, LocalFolder());
    EXPECT_EQ(host.downloads[0].keys, (std::vector<std::wstring>{L"a", L"f"}));
    EXPECT_EQ(FileListData::ClipboardFiles().size(), copy ? 1u : 0u);
    EXPECT_EQ(dd.Clipboard().Items().key.empty(), copy == 0);
    clock.Advance(1000);
  }
}

// Notices of the same key within 100 ms start one download, whatever other files were
// created meanwhile; other keys and later notices are not held back.
TEST_F(DragDropTest, NoticesAreDebouncedPerKey) {
  host.selection = {File(L"a")};
  ASSERT_EQ(dd.Clipboard().DoCopyOrCut(1), 0);
  const std::wstring key = dd.Clipboard().Items().key;
  struct Step {
    std::uint64_t advance;
    std::wstring name;  // in the local folder
    bool started;
  } steps[] = {
      {0, L"report.txt", false},
      {10, L".OrvaneMgr_basefile_" + key + L".dat", true},
      {50, L".OrvaneMgr_basefile_" + key + L".dat", false},
      {10, L".OrvaneMgr_basefile_1.dat", false},
      {49, L".OrvaneMgr_basefile_" + key + L".dat", true},
      {100, L".OrvaneMgr_basefile_" + key + L".dat", true},
  };
  std::size_t downloads = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(plat::ToUtf8(s.name));
    clock.Advance(s.advance);
    EXPECT_EQ(dd.Notice(LocalFolder() + L"/" + s.name), s.started);
    downloads += s.started ? 1 : 0;
    EXPECT_EQ(host.downloads.size(), downloads);
  }
}

// The staging folder's own files and names that are not staged files are never taken.
TEST_F(DragDropTest, NoticeIgnoresOtherFiles) {
  host.selection = {File(L"a")};
  ASSERT_EQ(dd.Clipboard().DoCopyOrCut(1), 0);
  const std::wstring key = dd.Clipboard().Items().key;
  const std::wstring staging = plat::FromUtf8(dir.File("staging"));
  EXPECT_FALSE(dd.Notice(staging + L"/.OrvaneMgr_basefile_" + key + L".dat"));
  EXPECT_FALSE(dd.Notice(LocalFolder() + L"/.OrvaneMgr_basefile_" + key + L" (copy).dat"));
  EXPECT_TRUE(host.downloads.empty());
}

// A copy that cannot be deleted is tried again every 500 ms until it goes, ten passes at
// most; the timer stops then.
TEST_F(DragDropTest, UndeletableCopyIsRetried) {
  host.selection = {File(L"a")};
  ASSERT_EQ(dd.Clipboard().DoCopyOrCut(1), 0);
  const std::wstring path = LocalFolder() + L"/.OrvaneMgr_basefile_" + dd.Clipboard().Items().key + L".dat";
  ASSERT_EQ(plat::MakeDirs(plat::ToUtf8(path) + "/inside"), 0);  // a folder: unlink fails
  CPendingDeletions& deletions = dd.Deletions();
  EXPECT_TRUE(dd.Notice(path));
  EXPECT_EQ(timers.Period(CPendingDeletions::kTimerId), 500u);
  EXPECT_EQ(deletions.Pending().size(), 1u);
  for (int pass = 0; pass < 3; ++pass) deletions.OnTimer();
  EXPECT_TRUE(timers.Running(CPendingDeletions::kTimerId));
  ASSERT_EQ(::rmdir((plat::ToUtf8(path) + "/inside").c_str()), 0);
  ASSERT_EQ(::rmdir(plat::ToUtf8(path).c_str()), 0);
  deletions.OnTimer();
  EXPECT_TRUE(deletions.Pending().empty());
  EXPECT_FALSE(timers.Running(CPendingDeletions::kTimerId));

  deletions.Delete(path + L"-never");  // absent: nothing to do
  EXPECT_FALSE(timers.Running(CPendingDeletions::kTimerId));
  ASSERT_EQ(plat::MakeDirs(plat::ToUtf8(path) + "/inside"), 0);
  deletions.Delete(path);
  for (int pass = 0; pass < CPendingDeletions::kPasses; ++pass) {
    EXPECT_TRUE(timers.Running(CPendingDeletions::kTimerId));
    deletions.OnTimer();
  }
  EXPECT_FALSE(timers.Running(CPendingDeletions::kTimerId));
  EXPECT_TRUE(deletions.Pending().empty());
}

}  // namespace
}  // namespace dragtest
