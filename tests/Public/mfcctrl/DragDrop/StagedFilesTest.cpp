#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Each staged file is empty, private and hidden, named by a key that grows even when the
// counter does not (two copies in the same tick must not share a file).
TEST(StagedFiles, NamesKeysAndFiles) {
  support::TempDir dir;
  const std::string folder = dir.File("docs/OrvaneMgr");
  std::vector<std::int64_t> counts = {1234567, 1234567, 99, 2000000};
  std::size_t next = 0;
  CStagedFiles staged(folder, [&] { return counts[next++]; });
  const wchar_t* expected[] = {L"1234567", L"1234568", L"1234569", L"2000000"};
  for (const wchar_t* key : expected) {
    std::wstring got;
    const std::wstring path = staged.NewStagedFile(got);
    EXPECT_EQ(got, key);
    EXPECT_EQ(path, plat::FromUtf8(folder) + L"/.OrvaneMgr_basefile_" + key + L".dat");
    struct stat st {};
    ASSERT_EQ(::stat(plat::ToUtf8(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(staged.IsInside(path));
  }
}

TEST(StagedFiles, NoFileWhenTheFolderCannotBeMade) {
  support::TempDir dir;
  support::WriteFile(dir.File("plain"), "x");
  CStagedFiles staged(dir.File("plain/OrvaneMgr"));
  std::wstring key = L"old";
  EXPECT_EQ(staged.NewStagedFile(key), L"");
  EXPECT_EQ(key, L"");
}

// A copy that a file manager made is recognised by its name alone: the key is the digits
// between the stem and ".dat"; renamed duplicates and look-alikes are not staged files.
TEST(StagedFiles, ParseCopiedNames) {
  struct Case {
    const wchar_t* path;
    bool staged;
    const wchar_t* key;
    const wchar_t* folder;
  } cases[] = {
      {L"/home/u/Desktop/.OrvaneMgr_basefile_42.dat", true, L"42", L"/home/u/Desktop"},
      {L"/home/u/OrvaneMgr_basefile_900719925474.dat", true, L"900719925474", L"/home/u"},
      {L"/.OrvaneMgr_basefile_7.dat", true, L"7", L"/"},
      {L"/d/.OrvaneMgr_basefile_42 (copy).dat", false, L"", L""},
      {L"/d/.OrvaneMgr_basefile_42 (2).dat", false, L"", L""},
      {L"/d/.OrvaneMgr_basefile_.dat", false, L"", L""},
      {L"/d/.OrvaneMgr_basefile_42.dat.part", false, L"", L""},
      {L"/d/x.OrvaneMgr_basefile_42.dat", false, L"", L""},
      {L"/d/notes.dat", false, L"", L""},
      {L".OrvaneMgr_basefile_42.dat", false, L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.path));
    std::wstring key, folder;
    EXPECT_EQ(CStagedFiles::ParseStagedPath(c.path, key, folder), c.staged);
    if (c.staged) {
      EXPECT_EQ(key, c.key);
      EXPECT_EQ(folder, c.folder);
    }
  }
  CStagedFiles staged("/s/OrvaneMgr");
  EXPECT_TRUE(staged.IsInside(L"/s/OrvaneMgr/.OrvaneMgr_basefile_1.dat"));
  EXPECT_FALSE(staged.IsInside(L"/s/OrvaneMgr/sub/.OrvaneMgr_basefile_1.dat"));
  EXPECT_FALSE(staged.IsInside(L"/s/OrvaneMgr2/.OrvaneMgr_basefile_1.dat"));
}

// Cleaning removes the staged files only: other files, folders bearing the stem and links
// (whose targets stay) are kept.
TEST(StagedFiles, CleanRemovesOnlyStagedFiles) {
  support::TempDir dir;
  const std::string folder = dir.File("OrvaneMgr");
  CStagedFiles staged(folder);
  std::wstring key;
  const std::string first = plat::ToUtf8(staged.NewStagedFile(key));
  const std::string second = plat::ToUtf8(staged.NewStagedFile(key));
  support::WriteFile(folder + "/keep.txt", "k");
  support::WriteFile(dir.File("target_OrvaneMgr_basefile_1.dat"), "t");
  ASSERT_EQ(::symlink(dir.File("target_OrvaneMgr_basefile_1.dat").c_str(), (folder + "/link_OrvaneMgr_basefile_2.dat").c_str()), 0);
  ASSERT_EQ(::mkdir((folder + "/OrvaneMgr_basefile_dir").c_str(), 0700), 0);
  staged.CleanAll();
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(second));
  EXPECT_TRUE(Exists(folder + "/keep.txt"));
  EXPECT_TRUE(Exists(folder + "/link_OrvaneMgr_basefile_2.dat"));
  EXPECT_TRUE(Exists(dir.File("target_OrvaneMgr_basefile_1.dat")));
  EXPECT_TRUE(Exists(folder + "/OrvaneMgr_basefile_dir"));
}

}  // namespace
