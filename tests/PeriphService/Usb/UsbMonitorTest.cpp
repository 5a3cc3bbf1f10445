#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "ClientRecorder.h"
#include "Eventually.h"
#include "FakeUsbStorage.h"
#include "Usb/CUsbDeviceInterface.h"
#include "VolumeFolder.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using periph::CUsbDeviceInterface;
using periphtest::ClientRecorder;
using periphtest::Disk;
using periphtest::Eventually;
using periphtest::Notice;
using periphtest::Volume;

constexpr char kSerial[] = "4C530001230812109115";

// A latch a callback waits on until the test opens it.
class Gate {
 public:
  void Open() { open_.set_value(); }
  void Wait() { opened_.wait_for(std::chrono::seconds(60)); }

 private:
  std::promise<void> open_;
  std::shared_future<void> opened_ = open_.get_future().share();
};

class UsbMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientRecorder::Get().Reset(false);
    auto fake = std::make_unique<periphtest::FakeUsbStorage>();
    storage = fake.get();
    usb = std::make_unique<CUsbDeviceInterface>(std::move(fake), clock);
    tagExternDeviceCallBack callbacks = ClientRecorder::Get().Callbacks();
    ASSERT_EQ(usb->Init(plat::ByRef(&callbacks)), plat::S_OK);
  }

  // A stick with two FAT volumes labelled DATA, both mounted.
  periph::UsbDiskView Stick() const {
    periph::UsbDiskView disk = Disk("sdb", kSerial);
    disk.volumes = {Volume("sdb1", "1234-ABCD", "DATA", first.Root()), Volume("sdb2", "5E6F-7A8B", "DATA", second.Root())};
    return disk;
  }
  // A one-volume disk with its own serial.
  periph::UsbDiskView Single(const std::string& name, const std::string& serial, const std::string& root) const {
    periph::UsbDiskView disk = Disk(name, serial);
    disk.devicePath += serial;
    disk.volumes = {Volume(name + "1", "AAAA-0001", "ONE", root)};
    return disk;
  }
  static std::vector<Notice> Of(std::int32_t event) {
    std::vector<Notice> all = ClientRecorder::Get().Notices();
    std::erase_if(all, [&](const Notice& n) { return n.event != event; });
    std::sort(all.begin(), all.end(), [](const Notice& a, const Notice& b) { return a.root < b.root; });
    return all;
  }
  static plat::HRESULT Free(CUsbDeviceInterface& component, tagDeviceInfo* device) {
    plat::VARIANT record = plat::ByRef(device);
    return component.FreeDevice(&record);
  }

  support::TempHome home;
  support::ManualClock clock;
  periphtest::VolumeFolder first, second, other;
  periphtest::FakeUsbStorage* storage = nullptr;
  std::unique_ptr<CUsbDeviceInterface> usb;
};

// A stick with two partitions: two arrivals with the identity the client keeps (same
// disk, ids, brand, labels told apart), then, pulled out, two removals of the same records.
TEST_F(UsbMonitorTest, VolumesArriveAndLeave) {
  storage->SetDisks({Stick()});
  ASSERT_EQ(usb->MonitorDevices(), plat::S_OK);
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));
  const std::vector<Notice> arrived = Of(DEVICE_ARRIVED);
  ASSERT_EQ(arrived.size(), 2u);
  const std::wstring roots[] = {plat::FromUtf8(first.Root()), plat::FromUtf8(second.Root())};
  const bool firstIsLower = roots[0] < roots[1];
  const Notice& one = arrived[firstIsLower ? 0 : 1];
  const Notice& two = arrived[firstIsLower ? 1 : 0];
  EXPECT_EQ(one.id, L"4C530001230812109115&305441741");
  EXPECT_EQ(two.id, L"4C530001230812109115&1584364171");
  EXPECT_EQ(one.label, L"DATA(sdb1)");
  EXPECT_EQ(two.label, L"DATA(sdb2)");
  EXPECT_EQ(one.root, roots[0]);
  for (const Notice& n : arrived) {
    EXPECT_EQ(n.brand, L"闪迪");
    EXPECT_EQ(n.vid, L"0781");
    EXPECT_EQ(n.pid, L"5567");
    EXPECT_EQ(n.type, DEVICE_REMOVABLE);
    EXPECT_EQ(n.removed, 0);
    EXPECT_EQ(n.device->nScanState, SCAN_NONE);  // the client said no: never scanned
  }
  ASSERT_EQ(one.device->pDisk, two.device->pDisk);
  EXPECT_EQ(one.device->pDisk->strSerial, L"4C530001230812109115");

  storage->SetDisks({});
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(4));
  const std::vector<Notice> left = Of(DEVICE_REMOVED);
  ASSERT_EQ(left.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(left[i].device, arrived[i].device);
    EXPECT_EQ(left[i].removed, 1);
  }
  EXPECT_EQ(Free(*usb, one.device), plat::S_OK);
  EXPECT_EQ(Free(*usb, two.device), plat::S_OK);
  EXPECT_TRUE(ClientRecorder::Get().Scans().empty());
}

// A card reader without a medium and a volume that is not mounted are not announced; once
// mounted, the volume is. A lone volume keeps its empty label.
TEST_F(UsbMonitorTest, OnlyMountedVolumesAreAnnounced) {
  periph::UsbDiskView reader = Disk("sdc", "058F63666485");
  reader.devicePath += "-reader";
  periph::UsbDiskView stick = Single("sdb", kSerial, "");
  stick.volumes[0].label = "";
  storage->SetDisks({reader, stick});
  usb->MonitorDevices();
  storage->SetDisks({reader, stick, Single("sdd", "MARKER", other.Root())});
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(1));
  EXPECT_EQ(ClientRecorder::Get().Notices()[0].id, L"MARKER&2863267841");

  stick.volumes[0].mountPoint = first.Root();
  storage->SetDisks({reader, stick, Single("sdd", "MARKER", other.Root())});
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));
  const Notice mounted = ClientRecorder::Get().Notices()[1];
  EXPECT_EQ(mounted.root, plat::FromUtf8(first.Root()));
  EXPECT_EQ(mounted.label, L"");
  EXPECT_EQ(ClientRecorder::Get().Notices().size(), 2u);
}

// Volumes without a file-system id: the disk serial and a running number, no label.
TEST_F(UsbMonitorTest, VolumesWithoutIdGetRunningNumbers) {
  periph::UsbDiskView disk = Disk("sdb", kSerial);
  disk.volumes = {Volume("sdb1", "", "A", first.Root()), Volume("sdb2", "", "B", second.Root())};
  storage->SetDisks({disk});
  usb->MonitorDevices();
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));
  std::vector<std::wstring> ids;
  for (const Notice& n : ClientRecorder::Get().Notices()) {
    ids.push_back(n.id);
    EXPECT_TRUE(n.label == L"(sdb1)" || n.label == L"(sdb2)") << plat::ToUtf8(n.label);
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::wstring>{L"4C530001230812109115&0", L"4C530001230812109115&1"}));
}

// A volume freed while still plugged in is announced again, as a new record with the same
// id; StopMonitor reports every volume removed and MonitorDevices announces them again.
TEST_F(UsbMonitorTest, FreedAndStoppedVolumesAreAnnouncedAgain) {
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  usb->MonitorDevices();
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(1));
  EXPECT_EQ(Free(*usb, ClientRecorder::Get().Notices()[0].device), plat::S_OK);
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));
  Notice again = ClientRecorder::Get().Notices()[1];
  EXPECT_EQ(again.event, DEVICE_ARRIVED);
  EXPECT_EQ(again.id, ClientRecorder::Get().Notices()[0].id);

  usb->StopMonitor();
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(3));
  EXPECT_EQ(ClientRecorder::Get().Notices()[2].event, DEVICE_REMOVED);
  EXPECT_EQ(ClientRecorder::Get().Notices()[2].device, again.device);
  EXPECT_EQ(usb->MonitorDevices(), plat::S_OK);
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(4));
  EXPECT_EQ(ClientRecorder::Get().Notices()[3].event, DEVICE_ARRIVED);
  EXPECT_EQ(ClientRecorder::Get().Notices()[3].id, again.id);
  EXPECT_EQ(Free(*usb, again.device), plat::S_OK);
}

// A listing that fails (an unreadable mount table) changes nothing: no volume is reported
// gone until a listing says so.
TEST_F(UsbMonitorTest, FailedListingChangesNothing) {
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  usb->MonitorDevices();
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(1));
  const int before = storage->Listings();
  storage->SetFailing(true);
  ASSERT_TRUE(Eventually([&] { return storage->Listings() >= before + 1; }));
  storage->SetDisks({});
  ASSERT_TRUE(Eventually([&] { return storage->Listings() >= before + 2; }));
  EXPECT_EQ(ClientRecorder::Get().Notices().size(), 1u);
  storage->SetFailing(false);
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));
  EXPECT_EQ(ClientRecorder::Get().Notices()[1].event, DEVICE_REMOVED);
}

// Records the component does not hold, and VARIANTs that carry none, are refused.
TEST_F(UsbMonitorTest, RefusesForeignRecords) {
  tagDeviceInfo foreign;
  foreign.nDeviceType = DEVICE_REMOVABLE;
  plat::VARIANT untyped{0, &foreign};
  EXPECT_EQ(usb->FreeDevice(nullptr), plat::S_FALSE);
  EXPECT_EQ(usb->FreeDevice(&untyped), plat::S_FALSE);
  EXPECT_EQ(Free(*usb, &foreign), plat::S_FALSE);
  plat::VARIANT record = plat::ByRef(&foreign);
  EXPECT_EQ(usb->IsThisDevice(&record), plat::S_OK);
  foreign.nDeviceType = DEVICE_UNCLASSIFIED;
  EXPECT_EQ(usb->IsThisDevice(&record), plat::S_FALSE);
  EXPECT_EQ(usb->IsThisDevice(&untyped), plat::S_FALSE);
  EXPECT_EQ(usb->GetAllDevices(&record), plat::S_FALSE);
  EXPECT_EQ(usb->GetDevicesFiles(&record), plat::S_FALSE);
  std::uint64_t size = 0;
  EXPECT_EQ(usb->LoadFileToMemory(plat::VARIANT{}, &size, nullptr), plat::S_FALSE);
  EXPECT_EQ(usb->CopyFile2Des(plat::VARIANT{}, plat::VARIANT{}), plat::S_FALSE);
}

// An accepted volume is scanned on a thread of its own: the filter sees its files, the
// files callback the final counts and tree; the client then copies and reads a kept file.
TEST_F(UsbMonitorTest, AcceptedVolumeIsScannedAndItsFilesCopied) {
  ClientRecorder::Get().Reset(true);
  first.File("DCIM/100/IMG_1.jpg", "picture");
  first.File("DCIM/100/IMG_1.thm");
  first.File("readme.txt");
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  usb->MonitorDevices();
  ASSERT_TRUE(ClientRecorder::Get().AwaitScans(1));
  const periphtest::Scanned scan = ClientRecorder::Get().Scans()[0];
  EXPECT_EQ(scan.files, 3);
  EXPECT_EQ(scan.folders, 2);
  EXPECT_EQ(scan.matched, 1);
  EXPECT_EQ(scan.state, SCAN_DONE);
  EXPECT_EQ(scan.kept, std::vector<std::wstring>{plat::FromUtf8(first.Path("DCIM/100")) + L"|IMG_1.jpg"});

  tagDeviceFile* file = scan.device->vecRootFolders[0]->vecSubFolders[0]->vecSubFolders[0]->vecFiles[0];
  const std::wstring target = plat::FromUtf8(other.Path("IMG_1.jpg"));
  EXPECT_EQ(usb->CopyFile2Des(plat::ByRef(file), plat::ByRef(const_cast<wchar_t*>(target.c_str()))), plat::S_OK);
  EXPECT_EQ(support::ReadFile(other.Path("IMG_1.jpg")), "picture");
  EXPECT_EQ(usb->CopyFile2Des(plat::ByRef(file), plat::ByRef(const_cast<wchar_t*>(target.c_str()))), plat::S_FALSE);
  std::uint64_t size = 0;
  ASSERT_EQ(usb->LoadFileToMemory(plat::ByRef(file), &size, nullptr), plat::S_OK);
  std::string bytes(size, '\0');
  EXPECT_EQ(usb->LoadFileToMemory(plat::ByRef(file), &size, reinterpret_cast<std::uint8_t*>(bytes.data())), plat::S_OK);
  EXPECT_EQ(bytes, "picture");
  EXPECT_EQ(Free(*usb, scan.device), plat::S_OK);
}

// Pulled out during its scan, a volume's walk ends at its next entry; the files callback
// still comes, with counts of what was seen and no tree.
TEST_F(UsbMonitorTest, RemovalEndsARunningScan) {
  ClientRecorder::Get().Reset(true);
  for (int i = 0; i < 40; ++i) first.File("f" + std::to_string(i) + ".jpg");
  std::atomic<bool> pulled{false};
  ClientRecorder::Get().OnFilter([&](tagDeviceFile*) {
    if (pulled.exchange(true)) return;
    storage->SetDisks({});
    ClientRecorder::Get().AwaitNotices(2);
  });
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  usb->MonitorDevices();
  ASSERT_TRUE(ClientRecorder::Get().AwaitScans(1));
  const periphtest::Scanned scan = ClientRecorder::Get().Scans()[0];
  EXPECT_EQ(scan.state, SCAN_DONE);
  EXPECT_GE(scan.files, 1);
  EXPECT_LT(scan.files, 40);
  EXPECT_TRUE(scan.kept.empty());
  EXPECT_TRUE(scan.device->vecRootFolders.empty());
  ASSERT_EQ(ClientRecorder::Get().Notices().size(), 2u);
  EXPECT_EQ(Free(*usb, scan.device), plat::S_OK);
}

// A volume the client frees while its arrival is still being delivered is freed only once
// the callback returns, and its queued removal is never delivered.
TEST_F(UsbMonitorTest, FreeDuringDeliveryWaitsForTheCallback) {
  Gate gate;
  std::atomic<bool> inArrival{false};
  ClientRecorder::Get().OnNotice([&](const Notice& n) {
    if (n.id.find(L"MARKER") != std::wstring::npos || inArrival.exchange(true)) return;
    gate.Wait();
    EXPECT_EQ(n.device->strRootPath, plat::FromUtf8(first.Root()));  // still a live record
  });
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  usb->MonitorDevices();
  ASSERT_TRUE(Eventually([&] { return inArrival.load(); }));
  const int before = storage->Listings();
  storage->SetDisks({});
  ASSERT_TRUE(Eventually([&] { return storage->Listings() > before; }));
  EXPECT_EQ(Free(*usb, ClientRecorder::Get().Notices()[0].device), plat::S_OK);
  gate.Open();
  storage->SetDisks({Single("sdd", "MARKER", other.Root())});
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));
  EXPECT_NE(ClientRecorder::Get().Notices()[1].id.find(L"MARKER"), std::wstring::npos);
}

// The client may free a volume from inside its removal callback.
TEST_F(UsbMonitorTest, FreeInsideTheRemovalCallback) {
  std::atomic<plat::HRESULT> freed{-1};
  ClientRecorder::Get().OnNotice([&](const Notice& n) {
    if (n.event == DEVICE_REMOVED) freed = Free(*usb, n.device);
  });
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  usb->MonitorDevices();
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(1));
  storage->SetDisks({});
  ASSERT_TRUE(ClientRecorder::Get().AwaitNotices(2));
  ASSERT_TRUE(Eventually([&] { return freed.load() != -1; }));
  EXPECT_EQ(freed.load(), plat::S_OK);
}

// A filter callback that hangs does not hang the component's end: it returns after its
// bounded wait, and the scan, once let go, calls back no more.
TEST_F(UsbMonitorTest, EndIsBoundedWhileAFilterHangs) {
  ClientRecorder::Get().Reset(true);
  first.File("a.jpg");
  first.File("b.jpg");
  Gate gate;
  std::atomic<bool> inFilter{false};
  ClientRecorder::Get().OnFilter([&](tagDeviceFile*) {
    if (!inFilter.exchange(true)) gate.Wait();
  });
  storage->SetDisks({Single("sdb", kSerial, first.Root())});
  usb->MonitorDevices();
  ASSERT_TRUE(Eventually([&] { return inFilter.load(); }));
  auto ended = std::async(std::launch::async, [&] { usb.reset(); });
  EXPECT_EQ(ended.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  gate.Open();
  EXPECT_TRUE(plat::WaitForDetachedWorkers(30000));
  EXPECT_TRUE(ClientRecorder::Get().Scans().empty());
}

}  // namespace
