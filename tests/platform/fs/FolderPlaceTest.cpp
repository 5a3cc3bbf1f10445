#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "plat/FolderPlace.h"
#include "plat/Text.h"
#include "support/PermissionsApply.h"
#include "support/TempHome.h"

namespace {

using plat::FolderPlace;

// A folder that exists is writable or denied; one not there is writable where it can be
// made, and gone where its place is (its parent or mount missing above a folder of others).
TEST(FolderPlaceTest, ExistingMissingAndReadOnlyFolders) {
  const support::PermissionsApply permissions;
  if (!permissions.Holds()) GTEST_SKIP() << "permissions are passed over here";
  const support::TempDir dir;
  std::filesystem::create_directories(dir.File("下载 100%_a"));
  std::filesystem::create_directories(dir.File("ro/in"));
  support::WriteFile(dir.File("file"), "x");
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0555), 0);
  const struct {
    std::string path;
    FolderPlace place;
  } cases[] = {
      {dir.File("下载 100%_a"), FolderPlace::kWritable},
      {dir.File("下载 100%_a/new/deeper"), FolderPlace::kWritable},
      {dir.File("ro"), FolderPlace::kDenied},
      {dir.File("ro/in"), FolderPlace::kWritable},
      {dir.File("ro/missing"), FolderPlace::kGone},
      {dir.File("ro/missing/below"), FolderPlace::kGone},
      {dir.File("file"), FolderPlace::kDenied},
      {dir.File("file/below"), FolderPlace::kGone},
      {"relative/folder", FolderPlace::kGone},
      {"", FolderPlace::kGone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::PlaceOfFolder(plat::FromUtf8(c.path)), c.place) << c.path;
  }
  ::chmod(dir.File("ro").c_str(), 0755);
}

}  // namespace
