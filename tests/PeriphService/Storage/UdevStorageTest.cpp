#include <gtest/gtest.h>

#include <algorithm>

#include "Storage/UdevStorage.h"
#include "support/TempHome.h"
#include "support/UmockdevBed.h"

namespace {

using periph::UsbDiskView;

class UdevStorageTest : public periphtest::UmockdevTest {
 protected:
  void SetUp() override {
    UmockdevTest::SetUp();
    if (IsSkipped()) return;
    support::WriteFile(mountinfo, "");
  }
  static const UsbDiskView* Find(const std::vector<UsbDiskView>& disks, const std::string& name) {
    const auto it = std::find_if(disks.begin(), disks.end(), [&](const UsbDiskView& d) { return d.name == name; });
    return it == disks.end() ? nullptr : &*it;
  }

  support::TempDir dir;
  const std::string mountinfo = dir.File("mountinfo");
};

// Of a stick with two partitions, a card reader without a medium, a SATA disk, an optical
// drive and a USB hard disk, the three USB disks are listed with their identity, their
// volumes and the mount points the table gives.
TEST_F(UdevStorageTest, ListsUsbDisksWithVolumesAndMountPoints) {
  for (const char* name : {"usb-stick-two-partitions.umockdev", "usb-card-reader-empty.umockdev", "sata-disk.umockdev",
                           "usb-optical.umockdev", "usb-hdd-ntfs.umockdev"}) {
    Plug(name);
  }
  support::WriteFile(mountinfo,
                     "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                     "31 20 8:17 / /media/u/DATA rw - vfat /dev/sdb1 rw\n"
                     "32 20 8:49 / /media/u/MY\\040DISK rw - ntfs3 /dev/sdd1 rw\n");
  periph::UdevStorage storage(mountinfo);
  std::vector<UsbDiskView> disks;
  ASSERT_TRUE(storage.ListDisks(&disks));
  ASSERT_EQ(disks.size(), 3u);

  const UsbDiskView* stick = Find(disks, "sdb");
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->serial, "4C530001230812109115");
  EXPECT_EQ(stick->vendorId, "0781");
  EXPECT_EQ(stick->productId, "5567");
  EXPECT_EQ(stick->vendor, "SanDisk");
  EXPECT_TRUE(stick->removable);
  EXPECT_EQ(stick->number, periph::EncodeDeviceNumber(8, 16));
  ASSERT_EQ(stick->volumes.size(), 2u);
  EXPECT_EQ(stick->volumes[0].name, "sdb1");
  EXPECT_EQ(stick->volumes[0].fsUuid, "1234-ABCD");
  EXPECT_EQ(stick->volumes[0].label, "DATA");
  EXPECT_EQ(stick->volumes[0].mountPoint, "/media/u/DATA");
  EXPECT_EQ(stick->volumes[1].name, "sdb2");
  EXPECT_EQ(stick->volumes[1].mountPoint, "");

  const UsbDiskView* reader = Find(disks, "sdc");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->serial, "058F63666485");
  EXPECT_TRUE(reader->volumes.empty());

  const UsbDiskView* hdd = Find(disks, "sdd");
  ASSERT_NE(hdd, nullptr);
  EXPECT_FALSE(hdd->removable);
  ASSERT_EQ(hdd->volumes.size(), 1u);
  EXPECT_EQ(hdd->volumes[0].label, "MY DISK");
  EXPECT_EQ(hdd->volumes[0].mountPoint, "/media/u/MY DISK");
}

// Plugging and pulling a stick sets Changed, and the next listing shows the change.
TEST_F(UdevStorageTest, DeviceEventsWakeTheWatcher) {
  periph::UdevStorage storage(mountinfo);
  std::vector<UsbDiskView> disks;
  ASSERT_TRUE(storage.ListDisks(&disks));
  EXPECT_TRUE(disks.empty());

  Plug("usb-stick-two-partitions.umockdev");
  EXPECT_EQ(storage.Changed().Wait(30000), plat::WAIT_OBJECT_0);
  ASSERT_TRUE(storage.ListDisks(&disks));
  EXPECT_EQ(disks.size(), 1u);

  while (storage.Changed().Wait(200) == plat::WAIT_OBJECT_0) {
  }
  bed->Unplug(periphtest::kStickSysPath);
  EXPECT_EQ(storage.Changed().Wait(30000), plat::WAIT_OBJECT_0);
  ASSERT_TRUE(storage.ListDisks(&disks));
  EXPECT_TRUE(disks.empty());
}

// Without a readable mount table the listing fails instead of reporting every volume gone.
TEST_F(UdevStorageTest, UnreadableMountTableFailsTheListing) {
  Plug("usb-stick-two-partitions.umockdev");
  periph::UdevStorage storage(dir.File("no-such-table"));
  std::vector<UsbDiskView> disks;
  EXPECT_FALSE(storage.ListDisks(&disks));
}

}  // namespace
