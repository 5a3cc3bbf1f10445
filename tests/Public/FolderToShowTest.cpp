#include <gtest/gtest.h>

#include "Untils/FolderToShow.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/TempHome.h"

// The folder to show: the file's own with the file selected, its folder alone when the file
// is gone, the nearest existing folder above a missing one, and nothing for a bare name.
TEST(FolderToShowTest, NearestExistingFolder) {
  support::TempDir dir;
  ASSERT_EQ(plat::MakeDirs(dir.File("下载")), 0);
  support::WriteFile(dir.File("下载/a.txt"), "x");
  const std::wstring root = plat::FromUtf8(dir.Path());
  const struct {
    std::wstring path;
    std::wstring folder;
    std::wstring selected;
  } cases[] = {
      {root + L"/下载/a.txt", root + L"/下载/", root + L"/下载/a.txt"},
      {root + L"/下载/gone.txt", root + L"/下载/", L""},
      {root + L"/下载/没有/了/a.txt", root + L"/下载", L""},
      {L"/没有的目录-" + root.substr(root.size() - 6) + L"/a.txt", L"/", L""},
      {L"没有的目录/a.txt", L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.path));
    const auto shown = FindFolderToShow(c.path);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->folder, c.folder);
    EXPECT_EQ(shown->selected, c.selected);
  }
  EXPECT_FALSE(FindFolderToShow(L"a.txt").has_value());
}
