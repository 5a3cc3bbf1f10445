#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "BackupSession.h"
#include "ExternDevice/CExternDeviceManager.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "PeriphService/PeriphObject.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/MessagePump.h"
#include "plat/msg/Window.h"
#include "support/Emulator.h"
#include "support/FreshProcess.h"
#include "support/TempHome.h"
#include "support/UmockdevBed.h"

namespace {

constexpr wchar_t kRootId[] = L"00019700101000000001";
constexpr char kDeviceFolder[] = "来自PC的备份图片/来自-U盘-DATA/";
constexpr char kStickDescription[] = "usb-stick-two-partitions.umockdev";
constexpr int kPictures = 300;

// The device photo backup from plug-in to cloud: a stick plugged under umockdev, its first
// partition mounted on a temporary folder of 300 pictures in nested folders beside files
// that are no pictures and a link; the real device service, the backup engine signed in to
// the emulator, and the device manager between them. Started by Start, which fails the check
// when a part does not come up, and ended by its destructor.
class DeviceBackupRun {
 public:
  DeviceBackupRun() = default;
  ~DeviceBackupRun() {
    if (manager != nullptr) {
      EXPECT_TRUE(manager->Stop());
    }
    manager.reset();
    if (notify != nullptr) plat::DestroyWindow(notify);
    session.Stop();
    ::unsetenv("ORVANEMGR_MOUNTINFO");
  }
  DeviceBackupRun(const DeviceBackupRun&) = delete;
  DeviceBackupRun& operator=(const DeviceBackupRun&) = delete;

  // True once everything is up.
  bool Start() {
    StartParts();
    return manager != nullptr;
  }
  void Check();

 private:
  void StartParts() {
    ASSERT_TRUE(emulator.Running()) << emulator.Error();
    FillVolume();
    Mount(false);
    ::setenv("ORVANEMGR_MOUNTINFO", mountinfo.c_str(), 1);
    ASSERT_EQ(session.SignIn(emulator.DemoAccount(), emulator.DemoPassword()), 0) << session.Err();
    ASSERT_EQ(session.Start(CBackupEngine::Mode::kCommands), 0) << session.Err();
    notify = plat::CreateWindow(L"DeviceHost", L"", nullptr, [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m == WM_EXTERN_DEVICE_SCANNED) scanned.push_back(reinterpret_cast<tagDeviceInfo*>(w));
      if (m == WM_EXTERN_MESSAGE) {
        std::unique_ptr<tagExternMessage> record(reinterpret_cast<tagExternMessage*>(l));
        ++reports[record->nType];
      }
      return plat::LRESULT{0};
    });
    IInterface* facade = nullptr;
    ASSERT_EQ(CreatePeriphInterface(&facade), plat::S_OK);
    CExternDeviceManager::Setup setup;
    setup.app = &session.Engine().App();
    setup.processor = &session.Engine().Processor();
    setup.rootId = kRootId;
    setup.cacheDir = plat::FromUtf8(plat::JoinPath(plat::DataDir(), "ExternDeviceCache"));
    setup.service = facade;
    auto made = std::make_unique<CExternDeviceManager>(setup);
    made->SetNotifyWnd(notify);
    ASSERT_EQ(made->Init(), 1);
    ASSERT_EQ(made->StartService(), 1);
    manager = std::move(made);
  }

  void VolumeFile(const std::string& relative, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(volume.File(relative)).parent_path());
    support::WriteFile(volume.File(relative), content);
  }
  void FillVolume() {
    const char* folders[] = {"DCIM/100CANON/", "DCIM/101CANON/", "Pictures/2026/12/", ""};
    for (int i = 0; i < kPictures; ++i) {
      const std::string name = std::string(folders[i % 4]) + "IMG_" + std::to_string(1000 + i) + (i % 3 ? ".jpg" : ".PNG");
      VolumeFile(name, "picture " + std::to_string(i));
      pictures[name] = static_cast<std::int64_t>(("picture " + std::to_string(i)).size());
    }
    VolumeFile("notes.txt", "no picture");
    VolumeFile("DCIM/100CANON/clip.mp4", "no picture either");
    std::filesystem::create_symlink(volume.File("DCIM/100CANON/IMG_1000.PNG"), volume.File("link.jpg"));
  }
  // The mount table with the stick's first partition mounted, or without it.
  void Mount(bool stick) {
    const std::string next = mountinfo + ".next";
    support::WriteFile(next, "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n" +
                                 (stick ? "31 20 8:17 / " + volume.Path() + " rw - vfat /dev/sdb1 rw\n" : std::string()));
    ASSERT_EQ(std::rename(next.c_str(), mountinfo.c_str()), 0);
  }
  // The stick in and out as the service sees it: its volume mounted or not (umockdev
  // cannot add a device it removed again).
  void PlugStick() { Mount(true); }
  void UnplugStick() { Mount(false); }
  // The stick's devices added to the test bed, with their add events.
  void PlugDescription() {
    std::string error;
    ASSERT_TRUE(bed.Plug(kStickDescription, error)) << error;
  }
  // Serves the test thread's messages until done holds (at most two minutes).
  bool Pump(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
      plat::ProcessPendingMessages(nullptr);
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  CExternDeviceItem Item(const std::wstring& sn) {
    CExternDeviceItem view;
    manager->ViewItem(sn, view);
    return view;
  }
  // The files below the device's cloud folder, by path, with their sizes.
  std::map<std::string, std::int64_t> CloudFiles() {
    Json::Value entries;
    std::istringstream(emulator.Hook("disk-tree", "account=" + emulator.DemoAccount())) >> entries;
    std::map<std::string, std::int64_t> files;
    for (const Json::Value& entry : entries) {
      const std::string path = entry["path"].asString();
      if (entry["folder"].asBool() || !path.starts_with(kDeviceFolder)) continue;
      files[path.substr(std::string(kDeviceFolder).size())] = entry["size"].asInt64();
    }
    return files;
  }

  static support::Emulator::Options ForClientHome(const support::TempHome& home) {
    support::Emulator::Options options;
    options.clientHome = home.Path();
    return options;
  }

  support::TempHome home;
  support::Emulator emulator{ForClientHome(home)};  // before the session, which reads the configuration it writes
  periphtest::TestBed bed;
  support::TempDir volume;  // the stick's first partition
  support::TempDir dir;
  const std::string mountinfo = dir.File("mountinfo");
  std::map<std::string, std::int64_t> pictures;
  BackupSession session;
  plat::HWND notify = nullptr;
  std::unique_ptr<CExternDeviceManager> manager;
  std::vector<tagDeviceInfo*> scanned;
  std::map<int, int> reports;
};

void DeviceBackupRun::Check() {
  PlugDescription();
  PlugStick();
  ASSERT_TRUE(Pump([&] { return !scanned.empty(); }));
  tagDeviceInfo* device = scanned.front();
  EXPECT_EQ(device->nMatchCount, kPictures);
  const std::wstring sn = device->strDeviceId;
  ASSERT_TRUE(manager->SetItemHwnd(sn, notify));
  ASSERT_TRUE(manager->PreTransportFiles(device));
  ASSERT_TRUE(Pump([&] { return Item(sn).m_nDoneCount >= kPictures / 3; }));
  UnplugStick();
  ASSERT_TRUE(Pump([&] { return Item(sn).m_nState == EXTERN_ITEM_DONE; })) << Item(sn).m_nState;
  plat::ProcessPendingMessages(nullptr);
  EXPECT_EQ(CloudFiles(), pictures);
  EXPECT_EQ(Item(sn).m_pDevice, nullptr);  // handed back once the run ended
  EXPECT_FALSE(std::filesystem::exists(plat::ToUtf8(manager->DeviceCacheDir(sn))));
  EXPECT_GE(reports[EXTERN_FILE_DONE], kPictures);
  EXPECT_EQ(reports[EXTERN_ENDED], 1);

  const std::size_t offers = scanned.size();
  PlugStick();
  ASSERT_TRUE(Pump([&] {
    const CExternDeviceItem item = Item(sn);
    return item.m_pDevice != nullptr &&
           std::atomic_ref<std::int32_t>(item.m_pDevice->nScanState).load() == SCAN_DONE;
  }));
  plat::ProcessPendingMessages(nullptr);
  EXPECT_EQ(std::atomic_ref<std::int32_t>(Item(sn).m_pDevice->nMatchCount).load(), 0);
  EXPECT_EQ(scanned.size(), offers);
  EXPECT_EQ(CloudFiles(), pictures);
}

// The stick's pictures are offered (message 4888 with 300 matches; not the other files, not
// the link) and backed up into the device's cloud folder, named after the volume label,
// in their folders; pulled out midway, the backup goes on from the cache to its end.
// Plugged in again, nothing is offered and nothing more is uploaded.
//
// The run signs in through the flat API, whose shut-down is final for its process, so it runs
// in a fresh process of its own and the test holds when repeated. None of it starts in this
// process: the fresh process is cloned from it, and a thread inside umockdev's preload library
// at that moment would leave the clone that library's lock held for ever (its chdir before the
// program starts again waits on it).
TEST(DeviceBackupUdevTest, PicturesGoToTheDeviceFolderOnce) {
  const std::string unavailable = periphtest::UmockdevUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  support::InFreshProcess([] {
    DeviceBackupRun run;
    if (run.Start()) run.Check();
  });
}

}  // namespace
