/*
 * Small helpers are checked here for the system version, picture detection by extension, and
 * silent deletion of files and whole trees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Untils/BackupUntils.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

TEST(BackupUntils, VersionKindIsZero) {
  // Both fields start with other values, so the test shows that the call overwrites them.
  Untils::tagSysVersion version{12, "old"};
  EXPECT_NE(Untils::GetSysVersionEx(version), 0);
  EXPECT_EQ(version.kind, 0);
  EXPECT_EQ(version.name, "");
}

// icons.ini of the program folder (staged beside the tests) names .jpg, .png and others.
TEST(BackupUntils, PicturesByTheExtensionTable) {
  const struct {
    const wchar_t* path;
    int picture;
  } cases[] = {
      {L"/media/stick/DCIM/IMG_0001.JPG", 1}, {L"/a/b.png", 1},       {L"/a/clip.mp4", 0},
      {L"/a/no-dot", 0},                      {L"/a.jpg/readme", 0}, {L"/a/archive.jpg.zip", 0},
  };
  // Only the last extension of the last name counts, in either case: a folder called a.jpg or a
  // name ending in .jpg.zip makes no picture.
  for (const auto& c : cases) EXPECT_EQ(Untils::IsPicFile(c.path), c.picture) << plat::ToUtf8(c.path);
}

TEST(BackupUntils, DeletesTreesButNoCutOrEmptyPath) {
  support::TempDir dir;
  const std::string tree = dir.File("tree");
  std::filesystem::create_directories(tree + "/sub/deeper");
  support::WriteFile(tree + "/sub/deeper/a.txt", "a");
  support::WriteFile(dir.File("keep.txt"), "k");

  Untils::DeletePathSilent(L"");
  Untils::DeletePathSilent(L"relative");
  // The name of 300 characters follows the path of a real tree. Were the path cut short, it could
  // name something that exists, so the tree must survive this call.
  Untils::DeletePathSilent(plat::FromUtf8(tree) + L"/" + std::wstring(300, L'x'));
  EXPECT_TRUE(std::filesystem::exists(tree + "/sub/deeper/a.txt"));
  Untils::DeletePathSilent(plat::FromUtf8(tree));
  EXPECT_FALSE(std::filesystem::exists(tree));
  EXPECT_TRUE(std::filesystem::exists(dir.File("keep.txt")));
  Untils::DeletePathSilent(plat::FromUtf8(dir.File("keep.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("keep.txt")));
  // A missing path must simply return, without an exception.
  Untils::DeletePathSilent(plat::FromUtf8(dir.File("missing")));
}

}  // namespace
