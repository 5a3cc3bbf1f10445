#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <filesystem>
#include <thread>
#include <vector>

#include "AutoBackup/CAutoBackup.h"
#include "AutoBackup/CFolderCreatedRelay.h"
#include "AutoBackup/IDeviceBackup.h"
#include "PeriphService/DeviceRecords.h"
#include "AutoBackupDlg/CAutoBackupDlg.h"
#include "Engine/BackupFoldersLock.h"
#include "FakeModuleHost.h"
#include "Database/Backup/CBackupDB.h"
#include "PlugInContract/CreateObject.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "server/src/disk/CatalogInfo.h"
#include "support/FreshProcess.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

extern "C" int CreateObject(int type, IModule** out, const void* first, const void* second);

namespace {

struct FakeDevice final : IDeviceBackup {
  bool Init(plat::HWND) override { return true; }
  int StartService() override {
    calls.push_back("start");
    return 1;
  }
  void StopService() override { calls.push_back("stop"); }
  void SetNetState(int state) override { calls.push_back("net " + std::to_string(state)); }
  plat::HWND CreateScanPopup(plat::LPARAM) override {
    popup = std::make_unique<plat::ui::Window>();
    popup->CreateEx(0, L"Popup", L"", 0, {0, 0, 200, 80}, nullptr);
    return popup->GetSafeHwnd();
  }
  std::vector<std::string> calls;
  std::unique_ptr<plat::ui::Window> popup;
};

}  // namespace

// The device codes: a changed network state, the watch on and off, a scan's pop-up shown, or
// handed to the host and hidden while its interface is locked. The module object is one per
// process, its view and engine made once: each test that makes them has a process of its own.
TEST(AutoBackupModule, DeviceCodes) {
  support::InFreshProcess([] {
    support::TempHome home;
    IModule* module = nullptr;
    ASSERT_EQ(CreateObject(2, &module, L"13800138000", L"P"), 1);
    FakeHost host;
    FakeDevice device;
    CAutoBackup& backup = CAutoBackup::GetInstance();
    backup.SetDeviceBackup(&device);
    module->Notify(4867, 1, 0);
    module->Notify(4867, 1, 0);
    module->Notify(4867, 0, 0);
    module->Notify(4868, 0, 1);
    module->Notify(4868, 0, 0);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"net 1", "net 0", "start", "stop"}));
    tagDeviceInfo record;
    EXPECT_EQ(module->Notify(4888, reinterpret_cast<plat::WPARAM>(&record), 0), 1);
    ASSERT_TRUE(device.popup);
    EXPECT_TRUE(plat::ui::IsWindowVisible(device.popup->GetSafeHwnd()));
    backup.Init(&host);
    host.locked = 1;
    module->Notify(4888, reinterpret_cast<plat::WPARAM>(&record), 0);
    EXPECT_FALSE(plat::ui::IsWindowVisible(device.popup->GetSafeHwnd()));
    EXPECT_EQ(host.codes.back().first, 1267);
    device.popup.reset();
    backup.SetDeviceBackup(nullptr);
  });
}

// Folders the engine's threads made reach the thread that opened the relay, in their order;
// once it is closed they are dropped.
TEST(AutoBackupModule, FolderRelayBringsFoldersToItsThread) {
  std::vector<std::wstring> told;
  std::vector<std::thread::id> threads;
  CFolderCreatedRelay relay([&](const tagCatalogInfo& folder) {
    told.push_back(folder.catalogID);
    threads.push_back(std::this_thread::get_id());
  });
  tagCatalogInfo folder;
  EXPECT_FALSE(relay.Post(folder));
  ASSERT_TRUE(relay.Open());
  std::thread engine([&] {
    for (const wchar_t* id : {L"F1", L"F2"}) {
      folder.catalogID = id;
      EXPECT_TRUE(relay.Post(folder));
    }
  });
  engine.join();
  ASSERT_TRUE(support::PumpUntil([&] { return told.size() == 2; }, 5000));
  EXPECT_EQ(told, (std::vector<std::wstring>{L"F1", L"F2"}));
  EXPECT_EQ(threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
  relay.Close();
  EXPECT_FALSE(relay.Post(folder));
}

// The entry serves type 2 only, always with the one module, whose log-in values the last
// call set; the device id and the codes the module does not serve.
TEST(AutoBackupModule, EntryAndCodes) {
  IModule* module = reinterpret_cast<IModule*>(1);
  EXPECT_EQ(CreateObject(0, &module, nullptr, nullptr), 0);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(CreateObject(1, &module, L"a", L"b"), 0);
  EXPECT_EQ(module, nullptr);
  ASSERT_EQ(CreateObject(2, &module, L"13800138000", L"P"), 1);
  IModule* again = nullptr;
  ASSERT_EQ(CreateObject(2, &again, L"13800138001", L""), 1);
  EXPECT_EQ(module, again);
  CAutoBackup& backup = CAutoBackup::GetInstance();
  EXPECT_EQ(static_cast<IModule*>(&backup), module);
  EXPECT_EQ(backup.Login().Account(), L"13800138001");
  EXPECT_EQ(backup.Login().RootId(), L"00019700101000000001");
  EXPECT_EQ(module->Sync(1063, reinterpret_cast<plat::WPARAM>(L"ABCDEFGH"), 0), 1);
  EXPECT_EQ(backup.Login().DeviceId(), L"ABCD2014");
  EXPECT_EQ(module->Sync(1062, reinterpret_cast<plat::WPARAM>(L"X"), 0), 0);
  EXPECT_EQ(module->Notify(4866, 0, 0), 0);
  EXPECT_EQ(module->Notify(4865, 0, 0), 1);  // no view yet: nothing shown
  EXPECT_EQ(module->Notify(4888, 0, 0), 1);
  EXPECT_FALSE(backup.ProcessorRunning());
  EXPECT_FALSE(backup.AddAutoBackupDir(L"/a", L"P"));
}

// Init checks the account's store; the view lists every bound folder (a missing one too, so
// that it can be removed) and the engine runs until Stop.
TEST(AutoBackupModule, ViewListsBoundFolders) {
  support::InFreshProcess([] {
    support::TempHome home;
    const std::string account = "13800138002";
    const std::string kept = home.File("文件夹 一");
    std::filesystem::create_directories(kept);
    {
      std::filesystem::create_directories(plat::DataDir() + "/" + account);
      CBackupDB db;
      ASSERT_TRUE(db.InitDatabase(plat::DataDir() + "/" + account + "/autoBackup.db"));
      for (const std::string& path : {kept, home.File("不在了")}) {
        tagBackupDirInfo dir;
        dir.REMOTE_ID = L"R" + plat::FromUtf8(path);
        dir.PARENT_ID = L"P00019700101000000001";
        dir.LOCAL_PATH = plat::FromUtf8(path);
        dir.TOKEN = L"0";
        dir.BACKUP_STATE = 2;
        dir.BACKUP_TIME = L"2026-12-16 10:00:00";
        ASSERT_TRUE(db.InsertDirMapTable(dir));
      }
    }
    IModule* module = nullptr;
    ASSERT_EQ(CreateObject(2, &module, plat::FromUtf8(account).c_str(), L"P"), 1);
    FakeHost host;
    ASSERT_TRUE(module->Init(&host));
    module->Sync(1063, reinterpret_cast<plat::WPARAM>(L"01234567890123456789"), 0);
    plat::ui::Window parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Main", L"main", 0, {0, 0, 800, 600}, nullptr));
    wchar_t name[kModuleTextUnits] = {};
    wchar_t title[kModuleTextUnits] = {};
    plat::HWND view = nullptr;
    ASSERT_EQ(module->GetModule(parent.GetSafeHwnd(), name, title, &view), 1);
    EXPECT_STREQ(name, L"AutoBackupDlg");
    EXPECT_STREQ(title, L"自动备份");
    ASSERT_NE(view, nullptr);
    auto* dlg = dynamic_cast<CAutoBackupDlg*>(plat::ui::Window::FromHandle(view));
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(support::PumpUntil([&] { return dlg->List().FolderCount() == 2; }, 5000));
    CAutoBackup& backup = CAutoBackup::GetInstance();
    EXPECT_TRUE(backup.ProcessorRunning());
    std::wstring remote;
    std::wstring parentId;
    ASSERT_TRUE(backup.GetCloudLocation(plat::FromUtf8(kept), remote, parentId));
    EXPECT_EQ(parentId, L"00019700101000000001");
    EXPECT_EQ(remote, L"R" + plat::FromUtf8(kept));
    EXPECT_FALSE(backup.GetCloudLocation(L"/not/bound", remote, parentId));
    module->Notify(4865, 0, 0);
    EXPECT_TRUE(plat::ui::IsWindowVisible(view));
    EXPECT_TRUE(plat::ui::IsWindowEnabled(view));
    EXPECT_TRUE(dlg->Widget()->isModal());
    EXPECT_TRUE(backup.UnavailableText().empty());
    // While the engine runs, the account's folders are this process's: mgr-backup (or another
    // client) cannot serve them too, until Stop.
    BackupFoldersLock tool;
    EXPECT_FALSE(tool.Take(plat::FromUtf8(account)));
    module->Stop();
    EXPECT_FALSE(backup.ProcessorRunning());
    EXPECT_TRUE(tool.Take(plat::FromUtf8(account)));
    EXPECT_TRUE(module->CanQuit());
  });
}
