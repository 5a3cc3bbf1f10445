#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Database/Backup/CBackupDB.h"
#include "FTLPool/FTLPool.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "Records/DirState.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

constexpr plat::DWORD kStopMs = 10000;

// Polls done for up to 20 s of real time.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The scheduler over served folders whose tasks were filed before it started: cloud folders
// are made on the scheduler itself, files go to the pool.
class SchedulerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(processor.Stop(kStopMs));
    EXPECT_TRUE(pool.Stop(kStopMs));
  }

  // A served folder in state with its cloud folder "R-name".
  std::wstring Serve(const std::string& name, int state) {
    fs::create_directories(home.File(name));
    tagBackupDirInfo dir;
    dir.LOCAL_PATH = plat::FromUtf8(home.File(name));
    dir.REMOTE_ID = L"R-" + plat::FromUtf8(name);
    dir.PARENT_ID = L"P";
    EXPECT_TRUE(db.InsertDirMapTable(dir));
    EXPECT_TRUE(processor.AddDirItem(dir));
    processor.SetBackupDirState(dir.LOCAL_PATH, state);
    return dir.LOCAL_PATH;
  }
  // A task of the folder for its item name (made on disk: a folder for type 3, else a file).
  void File(const std::wstring& dir, const std::wstring& name, int type) {
    const std::string path = plat::ToUtf8(dir + L"/" + name);
    if (type == BACKUP_TASK_DIR) {
      fs::create_directories(path);
    } else {
      std::ofstream(path) << "x";
    }
    tagBackupTask task;
    task.BACKUP_DIR = dir;
    task.LOCAL_PATH = dir + L"/";
    task.FILE_NAME = name;
    task.TASK_TYPE = type;
    task.PARENT_ID = L"R";
    task.REMOTE_PATH = L"\\P\\";
    ASSERT_TRUE(processor.AddBackupTask(task));
  }
  std::vector<std::wstring> Created() {
    std::vector<std::wstring> names;
    for (const tagCreateCatalogParam& create : service.creates) names.push_back(create.newCatalogName);
    return names;
  }
  CautoBackupEventProcesser::DirView View(const std::wstring& dir) {
    CautoBackupEventProcesser::DirView view;
    EXPECT_TRUE(processor.ViewDir(dir, view));
    return view;
  }

  support::TempHome home;
  CBackupDB db;
  bool opened = db.InitDatabase(home.File("autoBackup.db"));
  FakeBackupService service;
  FakeBackupWindow window;
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window}, plat::SystemClock()};
  backup::FTLPool pool{plat::SystemClock()};
  CautoBackupEventProcesser processor{app, nullptr, pool, plat::SystemClock()};
};

// Folders are served in the order of their paths and a paused one not at all; a task of no
// known kind fails at once and its folder ends with failures; a file the pool refuses waits
// again instead of getting lost.
TEST_F(SchedulerTest, FoldersInOrderPausedSkipped) {
  ASSERT_TRUE(opened);
  const std::wstring b = Serve("B", DIR_STATE_BACKING_UP);
  const std::wstring a = Serve("A", DIR_STATE_BACKING_UP);
  const std::wstring c = Serve("C", DIR_STATE_PAUSED);
  File(b, L"x", BACKUP_TASK_DIR);
  File(b, L"y.txt", BACKUP_TASK_UPLOAD);
  File(a, L"y", BACKUP_TASK_DIR);
  File(a, L"z", 9);
  File(c, L"w", BACKUP_TASK_DIR);
  for (int i = 0; i < 3; ++i) {
    tagCatalogInfo made;
    made.catalogID = L"made" + std::to_wstring(i);
    service.createAnswers.push_back({0, made});
  }
  ASSERT_TRUE(pool.Stop(kStopMs));  // refuses from now on
  ASSERT_TRUE(processor.InitInstance(true));

  ASSERT_TRUE(Eventually([&] { return View(a).state == DIR_STATE_FAILURES && Created().size() == 2; }));
  EXPECT_EQ(Created(), (std::vector<std::wstring>{L"y", L"x"}));
  EXPECT_EQ(View(b).state, DIR_STATE_BACKING_UP);  // its file waits for the pool
  EXPECT_EQ(View(b).waiting, 1u);
  EXPECT_EQ(View(c).waiting, 1u);
  EXPECT_EQ(View(c).state, DIR_STATE_PAUSED);
  bool listed = false;
  for (const FakeBackupWindow::Notice& notice : window.Notices()) {
    for (const BackupFailItem& item : notice.notice.listFailItem) listed = listed || item.path == a + L"/z";
  }
  EXPECT_TRUE(listed);
}

}  // namespace
