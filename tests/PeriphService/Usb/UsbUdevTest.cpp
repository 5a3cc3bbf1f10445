#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "ClientRecorder.h"
#include "Module/ClassTable.h"
#include "PeriphService/PeriphObject.h"
#include "Log/LogBytes.h"
#include "VolumeFolder.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/TempHome.h"
#include "support/UmockdevBed.h"

namespace {

using periphtest::ClientRecorder;
using periphtest::Notice;

constexpr char kDisk[] = "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1";

// The device service as the client meets it (the facade and its components), watching the
// devices of a umockdev test bed; the mount table is a file of the test's own, named by
// ORVANEMGR_MOUNTINFO, whose mount points are temporary folders holding the volumes' files.
class UsbUdevTest : public periphtest::UmockdevTest {
 protected:
  void SetUp() override {
    UmockdevTest::SetUp();
    if (IsSkipped()) return;
    ClientRecorder::Get().Reset(true);
    sdb1.File("DCIM/100CANON/IMG_0001.jpg", "one");
    sdb1.File("DCIM/100CANON/IMG_0002.jpg", "two");
    sdb1.File("notes.txt");
    sdb2.File("Backup/photo.jpg", "three");
    sdd1.File("照片/海边.jpg", "four");
    Mount("");
    ::setenv("ORVANEMGR_MOUNTINFO", mountinfo.c_str(), 1);
    ASSERT_EQ(periph::CreateByClassId(CLSID_Interface, reinterpret_cast<void**>(&facade)), plat::S_OK);
    tagExternDeviceCallBack callbacks = ClientRecorder::Get().Callbacks();
    ASSERT_EQ(facade->Init(plat::ByRef(&callbacks)), plat::S_OK);
  }
  void TearDown() override {
    if (facade != nullptr) facade->Release();
    ::unsetenv("ORVANEMGR_MOUNTINFO");
  }
  // Replaces the mount table at once (as the system's changes): the SATA disk, the optical
  // drive and the USB hard disk mounted, and the lines of more.
  void Mount(const std::string& more) {
    const std::string next = mountinfo + ".next";
    support::WriteFile(next, "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                             "33 20 8:49 / " + sdd1.Root() + " rw - ntfs3 /dev/sdd1 rw\n"
                             "34 20 11:0 / /media/u/DISC ro - iso9660 /dev/sr0 ro\n" + more);
    ASSERT_EQ(std::rename(next.c_str(), mountinfo.c_str()), 0);
  }
  static std::vector<Notice> Of(std::int32_t event) {
    std::vector<Notice> all = ClientRecorder::Get().Notices();
    std::erase_if(all, [&](const Notice& n) { return n.event != event; });
    std::sort(all.begin(), all.end(), [](const Notice& a, const Notice& b) { return a.id < b.id; });
    return all;
  }
  static std::set<std::wstring> AllKept() {
    std::set<std::wstring> kept;
    for (const periphtest::Scanned& scan : ClientRecorder::Get().Scans()) kept.insert(scan.kept.begin(), scan.kept.end());
    return kept;
  }
  std::wstring At(const periphtest::VolumeFolder& volume, const std::string& relative) const {
    return plat::FromUtf8(volume.Path(relative));
  }

  support::TempHome home;
  periphtest::VolumeFolder sdb1, sdb2, sdd1;
  support::TempDir dir;
  const std::string mountinfo = dir.File("mountinfo");
  IInterface* facade = nullptr;
};

// Plugged while the monitor runs: of a stick with two partitions, a card reader without a
// medium, a SATA disk and an optical drive, only the stick's two volumes arrive, once the
// system has mounted them, with the identity the client keeps; their pictures are scanned.
// Pulled out, both are removed.
TEST_F(UsbUdevTest, StickArrivesIsScannedAndLeaves) {
  ASSERT_EQ(facade->MonitorDevices(), plat::S_OK);
  for (const char* name : {"usb-card-reader-empty.umockdev", "sata-disk.umockdev", "usb-optical.umockdev",
                           "usb-stick-two-partitions.umockdev"}) {
    Plug(name);
  }
  Mount("31 20 8:17 / " + sdb1.Root() + " rw - vfat /dev/sdb1 rw\n"
        "32 20 8:18 / " + sdb2.Root() + " rw - exfat /dev/sdb2 rw\n");
  ASSERT_TRUE(ClientRecorder::Get().AwaitScans(2));
  const std::vector<Notice> arrived = Of(DEVICE_ARRIVED);
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0].id, L"4C530001230812109115&1584364171");
  EXPECT_EQ(arrived[0].root, plat::FromUtf8(sdb2.Root()));
  EXPECT_EQ(arrived[0].label, L"DATA(sdb2)");
  EXPECT_EQ(arrived[1].id, L"4C530001230812109115&305441741");
  EXPECT_EQ(arrived[1].root, plat::FromUtf8(sdb1.Root()));
  EXPECT_EQ(arrived[1].label, L"DATA(sdb1)");
  for (const Notice& n : arrived) {
    EXPECT_EQ(n.brand, L"闪迪");
    EXPECT_EQ(n.vid, L"0781");
    EXPECT_EQ(n.pid, L"5567");
    EXPECT_EQ(n.type, DEVICE_REMOVABLE);
    EXPECT_EQ(n.device->pDisk, arrived[0].device->pDisk);
  }
  EXPECT_EQ(AllKept(), (std::set<std::wstring>{At(sdb1, "DCIM/100CANON") + L"|IMG_0001.jpg",
                                                  At(sdb1, "DCIM/100CANON") + L"|IMG_0002.jpg",
                                                  At(sdb2, "Backup") + L"|photo.jpg"}));

  bed->Unplug(periphtest::kStickSysPath);
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(4));
  const std::vector<Notice> left = Of(DEVICE_REMOVED);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].device, arrived[0].device);
  EXPECT_EQ(left[1].device, arrived[1].device);
  EXPECT_EQ(left[0].removed, 1);
  for (const Notice& n : arrived) {
    plat::VARIANT record = plat::ByRef(n.device);
    EXPECT_EQ(facade->FreeDevice(&record), plat::S_FALSE);  // queued for later
  }
}

// A USB hard disk is a fixed disk: its label (blank included) stands in its folder paths,
// its brand is translated, its NTFS serial gives the id; a picture copies off it.
TEST_F(UsbUdevTest, FixedDiskIsAnnouncedAndCopiedFrom) {
  Plug("usb-hdd-ntfs.umockdev");
  ASSERT_EQ(facade->MonitorDevices(), plat::S_OK);
  ASSERT_TRUE(ClientRecorder::Get().AwaitScans(1));
  const Notice disk = ClientRecorder::Get().Notices().at(0);
  EXPECT_EQ(disk.id, L"NA8H1ZXY&2309737967");
  EXPECT_EQ(disk.label, L"MY DISK");
  EXPECT_EQ(disk.brand, L"希捷");
  EXPECT_EQ(disk.vid, L"0bc2");
  EXPECT_EQ(disk.type, DEVICE_FIXED);
  ASSERT_EQ(AllKept(), std::set<std::wstring>{plat::FromUtf8(sdd1.Root()) + L"/MY DISK/照片|海边.jpg"});

  tagDeviceFile* photo = disk.device->vecRootFolders.at(0)->vecSubFolders.at(0)->vecFiles.at(0);
  const std::wstring target = plat::FromUtf8(dir.File("海边.jpg"));
  EXPECT_EQ(facade->CopyFile2Des(plat::ByRef(photo), plat::ByRef(const_cast<wchar_t*>(target.c_str()))), plat::S_OK);
  EXPECT_EQ(support::ReadFile(dir.File("海边.jpg")), "four");
  bed->Unplug(kDisk);
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));

  // The service's log tells the same story, in its own file.
  facade->Release();
  facade = nullptr;
  std::string log = support::ReadFile(plat::JoinPath(plat::LogDir(), "ExternDevice.log"));
  mgrlog::SwapNibbles(log);
  EXPECT_NE(log.find("发现新的设备(分区)[希捷][MY DISK][" + sdd1.Root() + "]"), std::string::npos) << log;
  EXPECT_NE(log.find("移除的设备(分区)[MY DISK][" + sdd1.Root() + "]"), std::string::npos) << log;
}

}  // namespace
