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
#include "support/ManualClock.h"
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

// The scheduler over served folders whose tasks were filed before it started, on a clock
// that does not move: cloud folders are made on the scheduler itself, files go to the pool,
// which refuses them (stopped).
class SchedulerRig {
 public:
  SchedulerRig() {
    EXPECT_TRUE(opened);
    EXPECT_TRUE(pool.Stop(kStopMs));
    for (int i = 0; i < 4; ++i) {
      tagCatalogInfo made;
      made.catalogID = L"made" + std::to_wstring(i);
      service.createAnswers.push_back({0, made});
    }
  }
  ~SchedulerRig() { EXPECT_TRUE(processor.Stop(kStopMs)); }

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
    EXPECT_TRUE(processor.AddBackupTask(task));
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
  // Whether a notice listed the item among the folder's failures.
  bool ListedAsFailed(const std::wstring& path) {
    for (const FakeBackupWindow::Notice& notice : window.Notices()) {
      for (const BackupFailItem& item : notice.notice.listFailItem) {
        if (item.path == path) return true;
      }
    }
    return false;
  }

  support::TempHome home;
  CBackupDB db;
  bool opened = db.InitDatabase(home.File("autoBackup.db"));
  FakeBackupService service;
  FakeBackupWindow window;
  support::ManualClock clock;
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, clock};
  backup::FTLPool pool{plat::SystemClock()};
  CautoBackupEventProcesser processor{app, nullptr, pool, clock};
};

struct TaskRow {
  const wchar_t* name;
  int type;  // 9: of no known kind
};
struct FolderRow {
  const char* name;
  int state;
  std::vector<TaskRow> tasks;
  int endState;
  std::size_t endWaiting;
  std::vector<const wchar_t*> failed;  // items the folder's notices list as failed
};
struct SchedulerCase {
  const char* what;
  std::vector<FolderRow> folders;  // served in this order of filing
  std::vector<std::wstring> created;
};

// Folders are served in the order of their paths and a paused one not at all; a task of no
// known kind fails at once and its folder ends with failures, the other tasks still served;
// a file the pool refuses waits again instead of getting lost.
TEST(SchedulerTest, ServedFoldersFromATable) {
  constexpr int kUnknown = 9;
  const SchedulerCase cases[] = {
      {"path order, paused skipped",
       {{"B", DIR_STATE_BACKING_UP, {{L"x", BACKUP_TASK_DIR}}, DIR_STATE_DONE, 0, {}},
        {"A", DIR_STATE_BACKING_UP, {{L"y", BACKUP_TASK_DIR}}, DIR_STATE_DONE, 0, {}},
        {"C", DIR_STATE_PAUSED, {{L"w", BACKUP_TASK_DIR}}, DIR_STATE_PAUSED, 1, {}}},
       {L"y", L"x"}},
      {"unknown kind fails, its folder goes on",
       {{"A", DIR_STATE_BACKING_UP, {{L"z", kUnknown}, {L"y", BACKUP_TASK_DIR}}, DIR_STATE_FAILURES, 0, {L"z"}},
        {"B", DIR_STATE_BACKING_UP, {{L"x", BACKUP_TASK_DIR}}, DIR_STATE_DONE, 0, {}}},
       {L"y", L"x"}},
      {"a refused file waits",
       {{"B",
         DIR_STATE_BACKING_UP,
         {{L"y.txt", BACKUP_TASK_UPLOAD}, {L"x", BACKUP_TASK_DIR}},
         DIR_STATE_BACKING_UP,
         1,
         {}}},
       {L"x"}},
      {"only unknown kinds: the batch still ends",
       {{"A", DIR_STATE_BACKING_UP, {{L"u", kUnknown}, {L"v", kUnknown}}, DIR_STATE_FAILURES, 0, {L"u", L"v"}}},
       {}},
  };
  for (const SchedulerCase& row : cases) {
    SCOPED_TRACE(row.what);
    SchedulerRig rig;
    std::vector<std::wstring> paths;
    for (const FolderRow& folder : row.folders) {
      paths.push_back(rig.Serve(folder.name, folder.state));
      for (const TaskRow& task : folder.tasks) rig.File(paths.back(), task.name, task.type);
    }
    ASSERT_TRUE(rig.processor.InitInstance(true));
    const auto settled = [&] {
      for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto view = rig.View(paths[i]);
        // A refused file is back among the waiting ones only after the pool's answer.
        if (view.state != row.folders[i].endState || view.waiting != row.folders[i].endWaiting) return false;
      }
      return rig.Created().size() == row.created.size();
    };
    ASSERT_TRUE(Eventually(settled));
    EXPECT_EQ(rig.Created(), row.created);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(rig.View(paths[i]).waiting, row.folders[i].endWaiting) << row.folders[i].name;
      for (const wchar_t* item : row.folders[i].failed) {
        EXPECT_TRUE(rig.ListedAsFailed(paths[i] + L"/" + item)) << plat::ToUtf8(item);
      }
    }
  }
}

// The processor's address for folder commands is there from its start until its stop, so
// that no one takes a stopped processor for a running one: also when Stop returns before
// its threads have ended (a bound of 0).
TEST(SchedulerTest, NoAddressOnceStopped) {
  for (const bool workers : {false, true}) {
    for (const plat::DWORD bound : {kStopMs, plat::DWORD{0}}) {
      SchedulerRig rig;
      EXPECT_EQ(rig.processor.ThreadSerial(), 0u);
      ASSERT_TRUE(rig.processor.InitInstance(workers));
      EXPECT_NE(rig.processor.ThreadSerial(), 0u);
      const bool ended = rig.processor.Stop(bound);
      EXPECT_EQ(rig.processor.ThreadSerial(), 0u) << workers << " " << bound;
      if (bound != 0) {
        EXPECT_TRUE(ended);
      }
    }
  }
}

}  // namespace
