#include "ManagerFixture.h"

#include "Transport/Records/TaskRows.h"

namespace {

using Calls = std::vector<std::wstring>;

// Waits going while the manager idles: the digest worker's and one for each thread of the
// manager: dispatch, task event, directory download, restore, event thread and returned-file
// watcher.
constexpr std::size_t kIdleWaiting = 7;
// Begun by then: those and the task-event thread's wait for the restore.
constexpr std::size_t kIdleWaits = kIdleWaiting + 1;

class IntakeTest : public ManagerTest {
 protected:
  // The manager initialised, with its dispatch and intake threads waiting in their pops
  // (the digest worker, the event thread and the returned-file watcher wait as well).
  void StartIdle() {
    Manager();
    ASSERT_TRUE(clock_.AwaitWaits(1));
    ASSERT_TRUE(InitManager());
    ASSERT_TRUE(clock_.AwaitWaits(kIdleWaits));
  }
  void Hand(std::unique_ptr<TaskEvent> event) {
    ASSERT_TRUE(Manager().AddTask(std::move(event)));
    Manager().SignalTaskEvent();
  }
};

// Requests are refused before Init, while the item table already works.
TEST_F(IntakeTest, AddTaskBeforeInitIsRefused) {
  EXPECT_FALSE(Manager().AddTask(Event(1, 0, L"C1", {L"/a"}, {})));
  EXPECT_TRUE(Manager().AddTaskItemInfo(ItemRecord(7)));
  EXPECT_TRUE(Manager().IsTaskItemExist(7));
  EXPECT_FALSE(Manager().IsInitialized());
}

// A second Init after a success is refused and leaves the manager working.
TEST_F(IntakeTest, SecondInitIsRefused) {
  StartIdle();
  EXPECT_FALSE(Manager().Init());
  EXPECT_TRUE(Manager().IsInitialized());
  Hand(Event(1, 0, L"C1", {L"/a"}, {}));
  EXPECT_EQ(1u, creator_.AwaitCalls(1).size());
}

// Without the share module's store (no share plug-in) Init still succeeds and the own
// transfers run.
TEST_F(IntakeTest, InitWithoutTheShareStoreRunsOwnTransfers) {
  seams_.shareStore = [] { return static_cast<CUpDownloadSetter*>(nullptr); };
  Manager();
  ASSERT_TRUE(clock_.AwaitWaits(1));
  ASSERT_TRUE(InitManager());
  EXPECT_TRUE(Manager().IsInitialized());
  ASSERT_TRUE(clock_.AwaitWaits(kIdleWaits));
  Hand(Event(1, 0, L"C1", {L"/a"}, {}));
  EXPECT_EQ(1u, creator_.AwaitCalls(1).size());
}

// Init without a user store fails.
TEST_F(IntakeTest, InitNeedsTheUserStore) {
  seams_.userStore = [] { return nullptr; };
  EXPECT_FALSE(InitManager());
}

// Init continues the item ids after the highest stored one and reads MaxRetryNum.
TEST_F(IntakeTest, InitTakesTheHighestItemId) {
  ASSERT_TRUE(static_cast<ITaskItemT&>(user_).Insert(ItemToRow(ItemRecord(41))));
  seams_.maxRetryNum = [] { return 3; };
  ASSERT_TRUE(InitManager());
  EXPECT_EQ(42, Manager().NewTaskItemId());
  EXPECT_EQ(3, Manager().MaxRetryNum());
  EXPECT_EQ(L"13800000000", Manager().CurrentAccount());
}

// What AddTask accepts: entries and a destination, or a web request without entries.
TEST_F(IntakeTest, AddTaskRefusals) {
  StartIdle();
  struct Case {
    const char* what;
    std::unique_ptr<TaskEvent> event;
    bool accepted;
  };
  Case cases[] = {
      {"null event", nullptr, false},
      {"empty lists", Event(1, 0, L"C1", {}, {}), false},
      {"empty lists of a web request", Event(0, 6, L"/home/u", {}, {}), true},
      {"no destination", Event(1, 0, L"", {L"/a"}, {}), false},
      {"a folder only", Event(0, 0, L"/home/u", {}, {L"D1"}), true},
  };
  for (Case& c : cases) EXPECT_EQ(c.accepted, Manager().AddTask(std::move(c.event))) << c.what;
}

// An upload's files become items before its folders; each folder creation ends with no
// folder upload being built; a destination holding the root id anywhere is level 1.
TEST_F(IntakeTest, UploadFilesBeforeFoldersAndRootLevel) {
  StartIdle();
  auto event = Event(1, 0, L"X/00019700101000000001/C2", {L"/f1", L"/f2"}, {L"/d1", L"/d2"});
  event->desLevel = 5;
  Hand(std::move(event));
  auto deep = Event(1, 0, L"C1/C2", {L"/f3"}, {});
  deep->desLevel = 4;
  Hand(std::move(deep));
  EXPECT_EQ((Calls{L"UploadFile /f1 level 1", L"UploadFile /f2 level 1", L"UploadDir /d1 level 1 building -1", L"UploadDir /d2 level 1 building -1",
                   L"UploadFile /f3 level 4"}),
            creator_.AwaitCalls(5));
  EXPECT_EQ(-1, Manager().Scratch().buildingFolderItem.load());
}

// The kinds of request and the creation each one reaches.
TEST_F(IntakeTest, RequestKindsReachTheirCreation) {
  StartIdle();
  Hand(Event(1, 5, L"C9", {L"/edited"}, {}));
  Hand(Event(0, 6, L"/home/u/web", {}, {}));
  Hand(Event(0, 2, L"/home/u", {L"F1"}, {L"D1", L"D2"}));
  EXPECT_EQ((Calls{L"IncUpload C9 level 0", L"Web /home/u/web", L"DownloadFile F1", L"DownloadDir D1",
                   L"DownloadDir D2"}),
            creator_.AwaitCalls(5));
}

// A request handed over without a signal waits for the next signal, then goes first.
TEST_F(IntakeTest, UnsignalledRequestWaitsForTheNextSignal) {
  StartIdle();
  ASSERT_TRUE(Manager().AddTask(Event(0, 0, L"/home/u", {L"F1"}, {})));
  EXPECT_EQ(kIdleWaiting, clock_.Waiting());
  EXPECT_TRUE(creator_.Calls().empty());
  Hand(Event(0, 0, L"/home/u", {L"F2"}, {}));
  EXPECT_EQ((Calls{L"DownloadFile F1", L"DownloadFile F2"}), creator_.AwaitCalls(2));
}

// The directory-download table gives its folders smallest id first (code units, case
// counts) and refuses a folder it holds.
TEST_F(IntakeTest, DirDownloadsComeSmallestFolderFirst) {
  for (auto [folder, id] : {std::pair{L"b", 1}, {L"B", 2}, {L"a", 3}}) EXPECT_TRUE(Manager().AddDirDownloadTaskEvent(folder, id));
  EXPECT_FALSE(Manager().AddDirDownloadTaskEvent(L"a", 9));
  EXPECT_TRUE(Manager().IsDirDownloadFiled(L"B"));
  std::vector<std::wstring> order;
  int id = 0;
  std::wstring folder;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Manager().PopDirDownloadTaskEvent(id, folder));
    order.push_back(folder + L"=" + std::to_wstring(id));
  }
  EXPECT_EQ((Calls{L"B=2", L"a=3", L"b=1"}), order);
}

// The directory-download thread lists each filed folder.
TEST_F(IntakeTest, DirDownloadThreadListsFiledFolders) {
  StartIdle();
  Manager().AddDirDownloadTaskEvent(L"D7", 12);
  EXPECT_EQ(Calls{L"Listing 12 D7"}, creator_.AwaitCalls(1));
}

// Stop ends the threads while they wait in their pops, and the pops then give nothing.
TEST_F(IntakeTest, StopEndsThreadsBlockedInTheirPops) {
  StartIdle();
  EXPECT_TRUE(Manager().Stop(10000));
  EXPECT_EQ(nullptr, Manager().PopTaskEvent());
  int id = 0;
  std::wstring folder;
  EXPECT_FALSE(Manager().PopDirDownloadTaskEvent(id, folder));
  EXPECT_FALSE(Manager().Init());
}

}  // namespace
