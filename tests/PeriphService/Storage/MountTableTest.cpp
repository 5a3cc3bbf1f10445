#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include "Storage/MountTable.h"
#include "Storage/UdevStorage.h"
#include "support/TempHome.h"

namespace {

using periph::MountEntry;
using periph::MountTable;

// Lines of proc(5)'s form: escapes in paths decoded, the optional fields skipped; lines
// that are not such lines refused.
TEST(MountTableTest, ParsesMountinfoLines) {
  MountEntry e;
  ASSERT_TRUE(periph::ParseMountLine(
      "36 35 8:17 / /media/u/MY\\040STICK rw,nosuid shared:1 master:2 - vfat /dev/sdb1 rw,uid=1000", &e));
  EXPECT_EQ(e.major, 8u);
  EXPECT_EQ(e.minor, 17u);
  EXPECT_EQ(e.root, "/");
  EXPECT_EQ(e.mountPoint, "/media/u/MY STICK");
  EXPECT_EQ(e.source, "/dev/sdb1");
  ASSERT_TRUE(periph::ParseMountLine("40 1 0:52 /sub /mnt/a\\134b\\011c rw - btrfs /dev/sdc1 rw", &e));
  EXPECT_EQ(e.mountPoint, "/mnt/a\\b\tc");
  EXPECT_EQ(e.root, "/sub");

  for (const char* bad : {"", "36 35 8:17 / /m rw", "36 35 817 / /m rw - vfat /dev/x rw", "36 35 8: / /m rw - v /d r",
                          "36 35 a:b / /m rw - v /d r"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(periph::ParseMountLine(bad, &e));
  }
}

// A volume is found by its device number, or by its node where the file system reports
// another number; mounts of a folder of it (bind mounts) do not count.
TEST(MountTableTest, FindsTheMountOfTheWholeFileSystem) {
  support::TempDir dir;
  support::WriteFile(dir.File("mountinfo"),
                     "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                     "garbage\n"
                     "30 20 8:17 /DCIM /mnt/bind rw - vfat /dev/sdb1 rw\n"
                     "31 20 8:17 / /media/u/STICK rw - vfat /dev/sdb1 rw\n"
                     "32 20 0:45 / /media/u/BTR rw - btrfs /dev/sdc1 rw\n");
  MountTable table(dir.File("mountinfo"));
  ASSERT_TRUE(table.Load());
  EXPECT_EQ(table.Entries().size(), 4u);
  EXPECT_EQ(table.MountPointOf(makedev(8, 17), "/dev/sdb1"), "/media/u/STICK");
  EXPECT_EQ(table.MountPointOf(makedev(8, 33), "/dev/sdc1"), "/media/u/BTR");
  EXPECT_EQ(table.MountPointOf(makedev(8, 18), "/dev/sdb2"), "");

  MountTable missing(dir.File("none"));
  EXPECT_FALSE(missing.Load());
}

// The seam: ORVANEMGR_MOUNTINFO names the table, else the process's own.
TEST(MountTableTest, DefaultPathFollowsTheSeam) {
  ::unsetenv("ORVANEMGR_MOUNTINFO");
  EXPECT_EQ(MountTable::DefaultPath(), "/proc/self/mountinfo");
  ::setenv("ORVANEMGR_MOUNTINFO", "/tmp/table", 1);
  EXPECT_EQ(MountTable::DefaultPath(), "/tmp/table");
  ::unsetenv("ORVANEMGR_MOUNTINFO");
}

TEST(UdevTextTest, DecodesEscapedLabels) {
  EXPECT_EQ(periph::DecodeUdevText("MY\\x20STICK"), "MY STICK");
  EXPECT_EQ(periph::DecodeUdevText("a\\x2fb\\x00c"), "a/bc");
  EXPECT_EQ(periph::DecodeUdevText("\\x4"), "\\x4");
  EXPECT_EQ(periph::DecodeUdevText("\xe7\x85\xa7\xe7\x89\x87"), "\xe7\x85\xa7\xe7\x89\x87");
  EXPECT_EQ(periph::EncodeDeviceNumber(8, 17), 2065);
  EXPECT_EQ(periph::EncodeDeviceNumber(259, 300), (300 & 0xff) | (259 << 8) | ((300 & ~0xff) << 12));
}

}  // namespace
