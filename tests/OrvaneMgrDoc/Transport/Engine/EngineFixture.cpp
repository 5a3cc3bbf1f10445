/*
 * Runs a transfer engine against the service emulator and lets tests watch the outcome from
 * outside. The engine is built on first use, over a user database opened in the set-up, so
 * settings written before the first queued transfer are already in place when it starts. Tests
 * queue an upload or download as a task event, get its item id back, and poll database rows, the
 * manager's lists and the emulator's journal until a state appears or the wait runs out. Cloud
 * listings and MD5 digests then show whether the content arrived.
 */
#include "EngineFixture.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "CmdManager/TaskEvent.h"
#include "Tool/FileMd5.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "server/src/disk/ICatalog.h"

namespace fs = std::filesystem;

// The fixture's user.db stays in a folder of its own; the service library keeps the
// program's home, which trusts the emulator and holds the per-user config.ini.
void EngineFlowTest::SetUp() {
  SdkTest::SetUp();
  // With no tries left, one failed run fails the item; tests of the engine's own retry raise
  // MaxTrytimes before they queue.
  SetTmgr(L"MaxTrytimes", 0);
  SetTmgr(L"MaxRetryNum", 0);
  ASSERT_TRUE(user_.OpenDB(data_.File("user.db")));
}

void EngineFlowTest::TearDown() {
  // The engine uses the pool and, through the seams, this fixture's stores, so it is stopped and
  // destroyed before them. It is null when no test step asked for it.
  if (engine_) {
    EXPECT_TRUE(engine_->Stop(kWaitMs));
  }
  engine_.reset();
  pool_.reset();
  SdkTest::TearDown();
}

CTransportEngine& EngineFlowTest::Engine() {
  if (!engine_) {
    TransportManagerSeams seams;
    seams.userStore = [this] { return &user_; };
    seams.ownStore = &ownStore_;
    seams.shareStore = [this] { return &shareStore_; };
    seams.currentAccount = [] { return Account(); };
    pool_ = std::make_unique<FTLPool>(plat::SystemClock());
    engine_ = std::make_unique<CTransportEngine>(std::move(seams), *pool_, service_);
    // EXPECT rather than ASSERT, which needs a void function; the engine is returned even when
    // Init fails.
    EXPECT_TRUE(engine_->Manager().Init());
  }
  return *engine_;
}

void EngineFlowTest::SetTmgr(const wchar_t* key, int value) {
  std::wstring dir;
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  ASSERT_TRUE(plat::IniSetString(dir + L"/config.ini", L"TMGR", key, std::to_wstring(value)));
}

void EngineFlowTest::Write(const std::string& relative, const std::string& bytes) const {
  const fs::path path = Local(relative);
  fs::create_directories(path.parent_path());
  support::WriteFile(path.string(), bytes);
}

// The same seed gives the same bytes, so a failing transfer can be repeated exactly.
std::string EngineFlowTest::Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Takes the new item's id from the counter: with a last id of 4 it waits for 5 or more and returns
// 5. This holds only while nothing else adds items. A refused event or a time-out gives 0.
int EngineFlowTest::Queue(std::unique_ptr<TaskEvent> event) {
  CTransportManager& manager = Manager();
  const int before = manager.LastTaskItemId();
  if (!manager.AddTask(std::move(event))) return 0;
  manager.SignalTaskEvent();
  return Await([&] { return manager.LastTaskItemId() > before; }) ? before + 1 : 0;
}

int EngineFlowTest::QueueUpload(const std::string& localPath, bool folder, const std::wstring& cloudFolder) {
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 1;
  event->desPath = cloudFolder;
  event->desLevel = 1;
  TaskEventEntry entry;
  entry.localPath = plat::FromUtf8(localPath);
  (folder ? event->dirList : event->fileList).push_back(entry);
  return Queue(std::move(event));
}

int EngineFlowTest::QueueDownload(const CloudEntry& cloud, const std::string& localFolder) {
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 0;
  event->desPath = plat::FromUtf8(localFolder);
  TaskEventEntry entry;
  entry.id = cloud.id;
  entry.parentId = cloud.parentId;
  entry.name = cloud.name;
  entry.size = cloud.size;
  entry.digest = cloud.digest;
  (cloud.folder ? event->dirList : event->fileList).push_back(entry);
  return Queue(std::move(event));
}

bool EngineFlowTest::Await(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!condition()) {
    // The condition is tested before the deadline, so it gets one more look after the last sleep.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int EngineFlowTest::RowState(int taskItemId) {
  tagTaskItemInfo row;
  row.TASK_ITEM_ID = taskItemId;
  return user_.GetById(row) ? row.TASK_STATE : -1;
}

// Returns the state seen by the poll, since a second read could find the item moved on. A state
// shorter than the 20 ms poll can be missed; a time-out gives -1.
int EngineFlowTest::AwaitRowState(int taskItemId, std::initializer_list<int> states) {
  int state = -1;
  const bool reached = Await([&] {
    state = RowState(taskItemId);
    for (int wanted : states) {
      if (state == wanted) return true;
    }
    return false;
  });
  return reached ? state : -1;
}

// A time-out leaves the id at 0, which callers detect by comparing it with their item.
TaskItemRecord EngineFlowTest::AwaitDone(int taskItemId) {
  TaskItemRecord done;
  Await([&] {
    for (const TaskItemRecord& item : Manager().FinishedItems()) {
      if (item.TaskItemId == taskItemId) done = item;
    }
    return done.TaskItemId != 0;
  });
  return done;
}

TaskItemRecord EngineFlowTest::TableItem(int taskItemId) {
  TaskItemRecord item;
  if (!Manager().GetTaskItemInfo(taskItemId, item)) item.TaskItemId = 0;
  return item;
}

// Keyed by TASKINDEX; of rows sharing an index the last read stays.
std::map<int, tagTaskElementInfo> EngineFlowTest::ElementRows(int taskItemId) {
  std::vector<tagTaskElementInfo> rows;
  user_.GetNotDeletedByTaskItem(rows, taskItemId);
  std::map<int, tagTaskElementInfo> byIndex;
  for (const tagTaskElementInfo& row : rows) byIndex[row.TASKINDEX] = row;
  return byIndex;
}

// Looks at entries 1 to 200 of the folder only. No match or a failed listing gives an entry with
// an empty id.
CloudEntry EngineFlowTest::FindCloud(const std::wstring& folderId, const std::wstring& name) {
  tagGetDiskParam param;
  param.MSISDN = Account();
  param.catalogID = folderId;
  param.startNumber = L"1";
  param.endNumber = L"200";
  tagGetDiskRet page;
  CloudEntry found;
  if (CICatalog::GetDisk(param, page, nullptr, nullptr) != 0) return found;
  for (const tagCatalogInfo& folder : page.catalogList) {
    if (folder.catalogName == name) found = {folder.catalogID, folderId, name, L"", 0, true};
  }
  // Files come second, so a file wins over a folder of the same name.
  for (const tagContentInfo& file : page.contentList) {
    if (file.contentName == name)
      found = {file.contentID, folderId, name, file.digest, Untils::StringToInt64(file.contentSize), false};
  }
  return found;
}

// Folders count too, with an empty digest, so an empty map means nothing at all was left behind.
// The root must exist, or the iterator throws.
std::map<std::string, std::wstring> EngineFlowTest::TreeDigests(const std::string& root) {
  std::map<std::string, std::wstring> digests;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    std::wstring md5;
    if (!entry.is_directory()) GetFileMd5Hex(plat::FromUtf8(entry.path().string()), md5, nullptr);
    digests[relative] = md5;
  }
  return digests;
}

std::wstring EngineFlowTest::Md5Of(const std::string& bytes) {
  support::TempDir dir;
  support::WriteFile(dir.File("bytes"), bytes);
  std::wstring md5;
  GetFileMd5Hex(plat::FromUtf8(dir.File("bytes")), md5, nullptr);
  return md5;
}

std::vector<support::JournalEntry> EngineFlowTest::RequestsUnder(const std::string& prefix) {
  std::vector<support::JournalEntry> found;
  for (const support::JournalEntry& entry : Emu().Journal()) {
    if (entry.path.starts_with(prefix)) found.push_back(entry);
  }
  return found;
}
