/*
 * Tests the facade that passes device calls on to its components, mostly with fakes that write
 * what they are asked into one shared log, and once with the library's own components. The fixture
 * links a file to its folder and the folder to a USB device record, which is the path from a file
 * call to the component that owns the device. Delayed releases run on a hand-driven clock, so a
 * test decides when they fall due and then waits for them to show up in the log.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Facade/CInterface.h"
#include "Module/ClassTable.h"
#include "PeriphService/PeriphObject.h"
#include "Scan/RecordTree.h"
#include "Eventually.h"
#include "VolumeFolder.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using periph::CInterface;

// What the fake components were asked, in order: "name:Method".
class CallLog {
 public:
  // Locked because delayed releases arrive apart from the test's own calls; Calls returns a copy
  // for the same reason, so a comparison never reads a list that is growing.
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(call);
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::string> calls_;
};

// A component that owns the device records it is given and logs every call.
class FakeComponent final : public IDeviceInterface {
 public:
  FakeComponent(std::string name, CallLog& log, std::set<const tagDeviceInfo*> owned)
      : name_(std::move(name)), log_(log), owned_(std::move(owned)) {}

  // An Init without a record is logged as "Init(nothing)", so a plain "usb:Init" in an expected
  // list proves that the callbacks arrived.
  plat::HRESULT Init(plat::VARIANT v) override { return Note("Init", plat::RecordOf<void>(v) != nullptr); }
  plat::HRESULT GetAllDevices(plat::VARIANT*) override { return Note("GetAllDevices"); }
  plat::HRESULT GetDevicesFiles(plat::VARIANT*) override { return Note("GetDevicesFiles"); }
  plat::HRESULT MonitorDevices() override { return Note("MonitorDevices"); }
  plat::HRESULT StopMonitor() override { return Note("StopMonitor"); }
  plat::HRESULT CopyFile2Des(plat::VARIANT, plat::VARIANT) override { return Note("CopyFile2Des"); }
  plat::HRESULT LoadFileToMemory(plat::VARIANT, std::uint64_t*, std::uint8_t*) override { return Note("LoadFileToMemory"); }
  // Reads the id when the release happens, not when it is queued, so the device record must still
  // be alive then.
  plat::HRESULT FreeDevice(plat::VARIANT* v) override {
    return Note("FreeDevice:" + plat::ToUtf8(plat::RecordOf<tagDeviceInfo>(v)->strDeviceId));
  }
  // Ownership goes by the record's address, not its id: a copy with the same id is not owned. The
  // question is not logged, so the expected lists hold only the calls that were passed on.
  plat::HRESULT IsThisDevice(plat::VARIANT* v) override {
    return owned_.count(plat::RecordOf<tagDeviceInfo>(v)) != 0 ? plat::S_OK : plat::S_FALSE;
  }
  // Deletes itself, so a fake must come from new, as the makers do, and must not be touched after
  // this call.
  void Release() override {
    log_.Add(name_ + ":Release");
    delete this;
  }

 private:
  plat::HRESULT Note(const std::string& method, bool carried = true) {
    log_.Add(name_ + ":" + method + (carried ? "" : "(nothing)"));
    return plat::S_OK;
  }
  std::string name_;
  CallLog& log_;
  std::set<const tagDeviceInfo*> owned_;
};

class CInterfaceTest : public ::testing::Test {
 protected:
  CInterfaceTest() {
    usbDevice.strDeviceId = L"usb-1";
    folder.pDevice = &usbDevice;
    file.pFolder = &folder;
    // The portable-device maker is listed first, yet the tests expect USB first: std::map sorts by
    // class id, whatever the order here.
    facade = std::make_unique<CInterface>(
        std::map<std::wstring, periph::ComponentMaker>{
            {CLSID_WPDDeviceInterface, [this] { return new FakeComponent("wpd", log, {}); }},
            {CLSID_UsbDeviceInterface, [this] { return new FakeComponent("usb", log, {&usbDevice}); }},
            {L"{00000000-0000-0000-0000-000000000000}", [] { return nullptr; }},
        },
        clock);
    tagExternDeviceCallBack callbacks;
    facade->Init(plat::ByRef(&callbacks));
  }
  // The variant ends with this call while the release comes much later, so it is the device record
  // that has to outlive the delay.
  plat::HRESULT Free(tagDeviceInfo* device) {
    plat::VARIANT record = plat::ByRef(device);
    return facade->FreeDevice(&record);
  }

  support::TempHome home;
  support::ManualClock clock;
  CallLog log;
  tagDeviceInfo usbDevice;
  tagDeviceFolder folder;
  tagDeviceFile file;
  // Declared last so that it is destroyed first: the fakes still write their Release into log, and
  // the clock and the records must exist until then.
  std::unique_ptr<CInterface> facade;
};

// Calls fan out to every component in the order of their class ids (USB first); a
// component that cannot be made is left out; the callbacks reach each one.
TEST_F(CInterfaceTest, FansOutInClassIdOrder) {
  facade->MonitorDevices();
  facade->StopMonitor();
  EXPECT_EQ(facade->GetAllDevices(nullptr), plat::S_OK);
  EXPECT_EQ(facade->GetDevicesFiles(nullptr), plat::S_OK);
  // The two Init entries come from the fixture's constructor.
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"usb:Init", "wpd:Init", "usb:MonitorDevices", "wpd:MonitorDevices",
                                                   "usb:StopMonitor", "wpd:StopMonitor", "usb:GetAllDevices",
                                                   "wpd:GetAllDevices", "usb:GetDevicesFiles", "wpd:GetDevicesFiles"}));
  EXPECT_EQ(facade->Reflash(), plat::S_OK);
  EXPECT_EQ(facade->IsThisDevice(nullptr), plat::S_FALSE);
}

// File calls go to the component that owns the file's device; without an owner, a folder
// or a record they answer S_FALSE.
TEST_F(CInterfaceTest, FileCallsGoToTheOwner) {
  log.Clear();
  std::uint64_t size = 0;
  EXPECT_EQ(facade->CopyFile2Des(plat::ByRef(&file), plat::ByRef(const_cast<wchar_t*>(L"/tmp/x"))), plat::S_OK);
  EXPECT_EQ(facade->LoadFileToMemory(plat::ByRef(&file), &size, nullptr), plat::S_OK);
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"usb:CopyFile2Des", "usb:LoadFileToMemory"}));

  // Three ways to have no owner: a device no fake claims, a file without a folder, and a variant
  // built with 0 instead of through ByRef, whose pointer is good but does not count as a record.
  // The log staying at two entries shows that no component was reached.
  tagDeviceInfo stranger;
  tagDeviceFolder strangerFolder;
  strangerFolder.pDevice = &stranger;
  tagDeviceFile strangerFile;
  strangerFile.pFolder = &strangerFolder;
  tagDeviceFile loose;
  EXPECT_EQ(facade->CopyFile2Des(plat::ByRef(&strangerFile), plat::ByRef(const_cast<wchar_t*>(L"/tmp/x"))), plat::S_FALSE);
  EXPECT_EQ(facade->LoadFileToMemory(plat::ByRef(&loose), &size, nullptr), plat::S_FALSE);
  EXPECT_EQ(facade->CopyFile2Des(plat::VARIANT{0, &file}, plat::VARIANT{}), plat::S_FALSE);
  EXPECT_EQ(log.Calls().size(), 2u);
}

// FreeDevice answers S_FALSE at once and releases through the owner at the first look
// after 300000 ms of the clock, oldest first; records no component owns are dropped.
TEST_F(CInterfaceTest, ReleasesFiveMinutesLater) {
  tagDeviceInfo second = usbDevice, stranger;
  second.strDeviceId = L"usb-2";
  facade = std::make_unique<CInterface>(
      std::map<std::wstring, periph::ComponentMaker>{
          {CLSID_UsbDeviceInterface, [&] { return new FakeComponent("usb", log, {&usbDevice, &second}); }}},
      clock);
  facade->Init(plat::VARIANT{});
  // Drops the Release entries of the facade just replaced and the Init of the new one, so the
  // lists below hold releases only.
  log.Clear();
  const auto released = [&](std::vector<std::string> expected) {
    return periphtest::Eventually([&] { return log.Calls() == expected; });
  };
  EXPECT_EQ(Free(&usbDevice), plat::S_FALSE);
  EXPECT_EQ(Free(&stranger), plat::S_FALSE);
  EXPECT_EQ(facade->FreeDevice(nullptr), plat::S_FALSE);
  clock.Advance(1000);
  EXPECT_EQ(Free(&second), plat::S_FALSE);
  // The first record has now waited exactly 300000 ms, which is not yet enough; the second, queued
  // 1000 ms later, has waited 299000.
  clock.Advance(CInterface::kReleaseDelayMs - 1000);
  // Without this wait an empty log could merely mean that the queue had not been looked at yet.
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_TRUE(log.Calls().empty());
  // At 300001 ms the first record goes, while the second is at 299001; another 1000 ms bring that
  // one to 300001 too. Comparing the whole list also shows that the stranger and the null call
  // left nothing behind.
  clock.Advance(1);
  EXPECT_TRUE(released({"usb:FreeDevice:usb-1"}));
  clock.Advance(1000);
  EXPECT_TRUE(released({"usb:FreeDevice:usb-1", "usb:FreeDevice:usb-2"}));
}

// Ending the facade drops the releases still queued and ends every component.
TEST_F(CInterfaceTest, EndDropsPendingReleases) {
  EXPECT_EQ(Free(&usbDevice), plat::S_FALSE);
  log.Clear();
  facade.reset();
  std::vector<std::string> calls = log.Calls();
  // Sorted because the order in which components end is not part of the check.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"usb:Release", "wpd:Release"}));
}

// With the library's own components: a USB file is copied through the facade, since
// only the USB component claims its device; the portable-device component claims none.
TEST(CInterfaceRealComponents, CopiesThroughTheUsbComponent) {
  support::TempHome home;
  periphtest::VolumeFolder volume, target;
  volume.File("a.jpg", "photo");
  tagDeviceInfo device;
  device.strRootPath = plat::FromUtf8(volume.Root());
  device.nDeviceType = DEVICE_REMOVABLE;
  // Folder and file are heap objects because FreeFolderTree deletes them at the end; the device is
  // a local that they only point to.
  auto* root = new tagDeviceFolder;
  root->strPath = device.strRootPath;
  root->pDevice = &device;
  auto* photo = new tagDeviceFile;
  photo->strName = L"a.jpg";
  photo->pFolder = root;
  root->vecFiles.push_back(photo);

  IInterface* facade = nullptr;
  ASSERT_EQ(periph::CreateByClassId(CLSID_Interface, reinterpret_cast<void**>(&facade)), plat::S_OK);
  tagExternDeviceCallBack callbacks;
  ASSERT_EQ(facade->Init(plat::ByRef(&callbacks)), plat::S_OK);
  // Kept in a named string because the variant carries just the pointer, which both copy calls
  // use.
  const std::wstring copy = plat::FromUtf8(target.Path("a.jpg"));
  EXPECT_EQ(facade->CopyFile2Des(plat::ByRef(photo), plat::ByRef(const_cast<wchar_t*>(copy.c_str()))), plat::S_OK);
  EXPECT_EQ(support::ReadFile(target.Path("a.jpg")), "photo");
  // Only the type changes, on the same record: the answer turns from S_OK to S_FALSE, so ownership
  // is asked again for each call and not remembered from the first copy.
  device.nDeviceType = DEVICE_UNCLASSIFIED;
  EXPECT_EQ(facade->CopyFile2Des(plat::ByRef(photo), plat::ByRef(const_cast<wchar_t*>(copy.c_str()))), plat::S_FALSE);
  facade->Release();
  periph::FreeFolderTree(root);
}

}  // namespace
