#include <gtest/gtest.h>

#include <filesystem>

#include "AutoBackup/CAutoBackup.h"
#include "AutoBackupDlg/CAutoBackupDlg.h"
#include "Database/Backup/CBackupDB.h"
#include "Engine/BackupFoldersLock.h"
#include "FakeModuleHost.h"
#include "PlugInContract/CreateObject.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/Window.h"
#include "support/FreshProcess.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

extern "C" int CreateObject(int type, IModule** out, const void* first, const void* second);

// The account's folders served by another process (mgr-backup's run holds their lock): the
// module starts no engine beside it, lists and watches nothing, and its page says that
// backup is unavailable. A fresh process, for the module object is one per process.
TEST(AutoBackupModuleBusy, FoldersServedElsewhereStartNoEngine) {
  support::InFreshProcess([] {
    support::TempHome home;
    const std::string account = "13800138003";
    BackupFoldersLock tool;
    ASSERT_TRUE(tool.Take(plat::FromUtf8(account)));
    const std::string bound = home.File("照片");
    std::filesystem::create_directories(bound);
    {
      std::filesystem::create_directories(plat::DataDir() + "/" + account);
      CBackupDB db;
      ASSERT_TRUE(db.InitDatabase(plat::DataDir() + "/" + account + "/autoBackup.db"));
      tagBackupDirInfo dir;
      dir.REMOTE_ID = L"R1";
      dir.PARENT_ID = L"P00019700101000000001";
      dir.LOCAL_PATH = plat::FromUtf8(bound);
      dir.TOKEN = L"0";
      ASSERT_TRUE(db.InsertDirMapTable(dir));
    }
    IModule* module = nullptr;
    ASSERT_EQ(CreateObject(2, &module, plat::FromUtf8(account).c_str(), L"P"), 1);
    FakeHost host;
    ASSERT_TRUE(module->Init(&host));
    plat::ui::Window parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Main", L"main", 0, {0, 0, 800, 600}, nullptr));
    plat::HWND view = nullptr;
    ASSERT_EQ(module->GetModule(parent.GetSafeHwnd(), nullptr, nullptr, &view), 1);
    ASSERT_NE(view, nullptr);
    CAutoBackup& backup = CAutoBackup::GetInstance();
    EXPECT_FALSE(backup.ProcessorRunning());
    EXPECT_FALSE(backup.AddAutoBackupDir(L"/x", L"P"));
    EXPECT_NE(backup.UnavailableText().find(L"另一个程序"), std::wstring::npos);
    auto* dlg = dynamic_cast<CAutoBackupDlg*>(plat::ui::Window::FromHandle(view));
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(support::PumpPosted());
    EXPECT_EQ(dlg->List().FolderCount(), 0);
    module->Stop();
    // Once the other process lets go, the module still holds nothing.
    tool.Release();
    BackupFoldersLock other;
    EXPECT_TRUE(other.Take(plat::FromUtf8(account)));
  });
}
