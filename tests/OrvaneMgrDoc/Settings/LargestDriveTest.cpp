#include <gtest/gtest.h>

#include <string>

#include "Settings/LargestDrive.h"
#include "SettingsFakes.h"

namespace {

constexpr char kTable[] =
    "proc /proc proc rw,nosuid 0 0\n"
    "tmpfs /run tmpfs rw,nosuid 0 0\n"
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "/dev/sdb1 /data ext4 rw,relatime 0 0\n"
    "/dev/sdc1 /archive ext4 ro,relatime 0 0\n"
    "/dev/sdd1 /media/my\\040disk vfat rw,relatime 0 0\n"
    "/dev/sde1 /locked ext4 rw 0 0\n"
    "garbage\n";

// The writable device-backed mount with the most free space wins; pseudo file systems,
// read-only mounts and folders the user cannot write are passed over; the table's
// escapes are decoded.
TEST(LargestDriveTest, PicksLargestWritableMount) {
  FakeDrives drives;
  drives.table = kTable;
  drives.free = {{"/proc", 900}, {"/run", 900}, {"/", 10}, {"/data", 50}, {"/archive", 800},
                 {"/media/my disk", 40}, {"/locked", 700}};
  drives.readOnly = {{"/locked", true}};
  EXPECT_EQ(GetLargestFixedDrive(drives), L"/data/");
  drives.free["/media/my disk"] = 60;
  EXPECT_EQ(GetLargestFixedDrive(drives), L"/media/my disk/");
}

// Of equal mounts the first wins; mounts without free space or that cannot be examined are
// never chosen, and with none left the fallback root is taken, with its '/'.
TEST(LargestDriveTest, TiesAndFallback) {
  FakeDrives drives;
  drives.table = kTable;
  drives.free = {{"/", 30}, {"/data", 30}};
  EXPECT_EQ(GetLargestFixedDrive(drives), L"/");
  drives.free = {{"/", 0}, {"/data", 0}};
  EXPECT_EQ(GetLargestFixedDrive(drives), L"/home/user/");
  drives.table = "";
  drives.fallback = "/";
  EXPECT_EQ(GetLargestFixedDrive(drives), L"/");
}

// The running system answers a folder that ends in '/'.
TEST(LargestDriveTest, SystemProbeAnswersAFolder) {
  const std::wstring root = GetLargestFixedDrive();
  ASSERT_FALSE(root.empty());
  EXPECT_EQ(root.front(), L'/');
  EXPECT_EQ(root.back(), L'/');
}

}  // namespace
