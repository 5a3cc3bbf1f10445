#include <gtest/gtest.h>

#include <filesystem>

#include "AutoBackupDlg/BackupFolderCheck.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/TempHome.h"

// Folders that may be backed up, and those the chooser refuses: the desktop, a root, a file,
// a missing or relative path.
TEST(BackupFolderCheck, RefusesDesktopRootsAndFiles) {
  support::TempDir dir;
  ASSERT_EQ(plat::MakeDirs(dir.File("桌面")), 0);
  ASSERT_EQ(plat::MakeDirs(dir.File("照片 2015/%_")), 0);
  support::WriteFile(dir.File("a.txt"), "x");
  const std::wstring root = plat::FromUtf8(dir.Path());
  const std::wstring desktop = root + L"/桌面";
  EXPECT_TRUE(IsBackupFolderAllowed(root + L"/照片 2015", desktop));
  EXPECT_TRUE(IsBackupFolderAllowed(root + L"/照片 2015/%_/", desktop));
  for (const std::wstring& refused : {desktop, desktop + L"/", std::wstring(L"/"), root + L"/a.txt", root + L"/没有",
                                      std::wstring(L"照片 2015"), std::wstring()}) {
    EXPECT_FALSE(IsBackupFolderAllowed(refused, desktop)) << plat::ToUtf8(refused);
  }
  // A mount point is the root of its file system.
  if (std::filesystem::is_directory("/proc/self")) {
    EXPECT_FALSE(IsBackupFolderAllowed(L"/proc", desktop));
  }
}

// A folder reached through a link is judged, and bound, as the folder it leads to: the
// watcher follows no link, so a linked path would never be watched.
TEST(BackupFolderCheck, LinksAreJudgedByTheirFolder) {
  support::TempDir dir;
  ASSERT_EQ(plat::MakeDirs(dir.File("桌面")), 0);
  ASSERT_EQ(plat::MakeDirs(dir.File("真 的/%_")), 0);
  std::filesystem::create_directory_symlink(dir.File("真 的"), dir.File("链接"));
  std::filesystem::create_directory_symlink(dir.File("桌面"), dir.File("桌面链接"));
  const std::wstring root = plat::FromUtf8(dir.Path());
  const std::wstring desktop = root + L"/桌面";
  EXPECT_TRUE(IsBackupFolderAllowed(root + L"/链接/%_", desktop));
  EXPECT_EQ(RealBackupFolder(root + L"/链接/%_/"), RealBackupFolder(root + L"/真 的/%_"));
  EXPECT_EQ(RealBackupFolder(root + L"/链接").find(L"链接"), std::wstring::npos);
  EXPECT_FALSE(IsBackupFolderAllowed(root + L"/桌面链接", desktop));
  EXPECT_FALSE(IsBackupFolderAllowed(root + L"/桌面", root + L"/桌面链接"));
  EXPECT_EQ(RealBackupFolder(L"/没有/这个"), L"/没有/这个");
}
