// The requesting side of the cache's request slots, with the test thread acting as the
// cache thread and a manual clock driving every wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Cache/Manager/CCacheManager.h"
#include "support/ManualClock.h"

namespace {

class SlotManager : public CCacheManager {
 public:
  explicit SlotManager(plat::Clock& c) : CCacheManager(0, c) {}
  using CCacheManager::bigThumbSlot;
  using CCacheManager::childNameSlot;
  using CCacheManager::folderChangedSlot;
  using CCacheManager::fullPathSlot;
  using CCacheManager::GetCurFolder;
  using CCacheManager::LowerSlot;
  using CCacheManager::namePathSlot;
  using CCacheManager::parentIdSlot;
  using CCacheManager::queryItemSlot;
  using CCacheManager::setItemsSlot;
};

// Polls a condition another thread makes true; false after 10 s of real time.
bool Eventually(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// Moves the clock on 1 ms at a time, each time only once all `live` requesters wait on it,
// until done() holds; false after 10 s of real time.
bool Drive(support::ManualClock& clock, std::size_t live, const std::function<bool()>& done) {
  return Eventually([&] {
    if (done()) return true;
    if (clock.Waiting() >= live) clock.Advance(1);
    return done();
  });
}

// A call on a thread of its own, with its result once it returned.
class Call {
 public:
  explicit Call(std::function<bool()> body)
      : thread_([this, body = std::move(body)] {
          result_ = body();
          done_.store(true);
        }) {}
  ~Call() { Join(); }
  bool Done() const { return done_.load(); }
  bool Result() {
    Join();
    return result_;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  std::atomic<bool> done_{false};
  bool result_ = false;
  std::thread thread_;
};

bool Raised(const CacheRequestSlot& slot) { return slot.flag.load() == 1; }

struct TimeoutCase {
  const char* name;
  plat::DWORD timeoutMs;
  std::function<bool(SlotManager&)> call;  // true when the request was answered
};

const std::vector<TimeoutCase>& TimeoutCases() {
  static const std::vector<TimeoutCase> cases = {
      {"GetChildName", 12000,
       [](SlotManager& m) {
         std::vector<CacheChildEntry> children;
         return m.GetChildName(L"F1", children) != 0;
       }},
      {"GetParentId", 12000,
       [](SlotManager& m) {
         std::wstring parent;
         return m.GetParentId(parent, L"F1");
       }},
      {"GetPathItems", 12000,
       [](SlotManager& m) {
         std::vector<CachePathPair> pairs;
         m.GetPathItems(L"F1", pairs);
         return !pairs.empty();
       }},
      {"GetNamePathSync", 15000,
       [](SlotManager& m) {
         std::wstring p;
         return m.GetNamePathSync(L"F1", p);
       }},
      {"QueryItemSync", 20000,
       [](SlotManager& m) {
         std::unique_ptr<CacheFolder> row;
         return m.QueryItemSync(L"F1", row);
       }},
      {"SetItemsRequest", 12000,
       [](SlotManager& m) {
         CacheFolder folder;
         folder.Id = L"F1";
         return m.SetItemsRequest({&folder}, 1);
       }},
  };
  return cases;
}

// Every waiting entry point gives up once its own time-out has passed, and not a tick before.
TEST(CacheRequestSlotTest, EachWaitingEntryPointTimesOutAfterItsBound) {
  for (const TimeoutCase& c : TimeoutCases()) {
    SCOPED_TRACE(c.name);
    support::ManualClock clock;
    SlotManager manager(clock);
    manager.GetCurFolder();  // the path is not empty, as once the cache thread runs
    Call call([&] { return c.call(manager); });
    ASSERT_TRUE(clock.AwaitWaits(1));
    clock.Advance(c.timeoutMs);
    ASSERT_TRUE(clock.AwaitSettled());
    EXPECT_FALSE(call.Done());
    clock.Advance(1);
    EXPECT_FALSE(call.Result());
  }
}

// Before the cache has a navigation path, GetChildName refuses at once without raising its slot.
TEST(CacheRequestSlotTest, GetChildNameRefusesWhileThePathIsEmpty) {
  support::ManualClock clock;
  SlotManager manager(clock);
  std::vector<CacheChildEntry> children;
  EXPECT_EQ(manager.GetChildName(L"", children), 0);
  EXPECT_FALSE(Raised(manager.childNameSlot));
  EXPECT_EQ(clock.WaitsBegun(), 0u);
}

// A requester that timed out leaves its request raised; the next requester waits for it to be
// served, only then writes its own input, and gets its own answer.
TEST(CacheRequestSlotTest, AbandonedSlotIsServedBeforeTheNextRequesterWrites) {
  support::ManualClock clock;
  SlotManager manager(clock);
  auto& slot = manager.parentIdSlot;
  {
    Call first([&] {
      std::wstring parent;
      return manager.GetParentId(parent, L"A");
    });
    ASSERT_TRUE(clock.AwaitWaits(1));
    clock.Advance(12001);
    EXPECT_FALSE(first.Result());
  }
  ASSERT_TRUE(Raised(slot));

  std::wstring answer;
  const std::uint64_t waits = clock.WaitsBegun();
  Call second([&] { return manager.GetParentId(answer, L"B"); });
  ASSERT_TRUE(clock.AwaitWaits(waits + 1));
  EXPECT_EQ(slot.itemId, L"A");  // not overwritten while the cache thread owns it
  slot.parentId = L"PA";
  manager.LowerSlot(slot);
  ASSERT_TRUE(Drive(clock, 1, [&] { return Raised(slot); }));
  EXPECT_EQ(slot.itemId, L"B");
  slot.parentId = L"PB";
  manager.LowerSlot(slot);
  ASSERT_TRUE(Drive(clock, 1, [&] { return second.Done(); }));
  EXPECT_TRUE(second.Result());
  EXPECT_EQ(answer, L"PB");
  EXPECT_EQ(slot.claimed.load(), 0);
}

// Two requesters at once: the second waits for the first one's answer before it writes, and
// each receives the answer to its own question.
TEST(CacheRequestSlotTest, ConcurrentRequestersTakeTurns) {
  support::ManualClock clock;
  SlotManager manager(clock);
  auto& slot = manager.namePathSlot;
  std::wstring answerA;
  std::wstring answerB;
  Call a([&] { return manager.GetNamePathSync(L"A", answerA); });
  ASSERT_TRUE(Eventually([&] { return Raised(slot); }));
  Call b([&] { return manager.GetNamePathSync(L"B", answerB); });
  ASSERT_TRUE(clock.AwaitWaits(2));  // both wait now: one for its answer, one for its turn
  EXPECT_EQ(slot.itemId, L"A");
  slot.path = L"pathA";
  manager.LowerSlot(slot);
  ASSERT_TRUE(Drive(clock, 2, [&] { return a.Done(); }));
  ASSERT_TRUE(Drive(clock, 1, [&] { return Raised(slot); }));
  EXPECT_EQ(slot.itemId, L"B");
  slot.path = L"pathB";
  manager.LowerSlot(slot);
  ASSERT_TRUE(Drive(clock, 1, [&] { return b.Done(); }));
  EXPECT_TRUE(a.Result());
  EXPECT_TRUE(b.Result());
  EXPECT_EQ(answerA, L"pathA");
  EXPECT_EQ(answerB, L"pathB");
}

// The folder a change report files: the root for any id holding the root id, the last id of
// a path for RefreshFolder (which also lists the folders the view shows).
TEST(CacheRequestSlotTest, FolderChangeReportsFileTheChangedFolder) {
  struct Row {
    bool refresh;
    std::wstring input;
    bool result;
    std::wstring folderId;  // empty: nothing filed
    int children;
  };
  const Row rows[] = {
      {false, L"F1", true, L"F1", 0},
      {false, L"x/00019700101000000001", true, L"00019700101000000001", 0},
      {false, L"", true, L"", 0},
      {true, L"00019700101000000001/A1/B2", true, L"B2", 1},
      {true, L"00019700101000000001\\A1", true, L"A1", 1},
      {true, L"B2", true, L"B2", 1},
      {true, L"00019700101000000001", true, L"00019700101000000001", 1},
      {true, L"", false, L"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.input));
    support::ManualClock clock;
    SlotManager manager(clock);
    const bool result = row.refresh ? manager.RefreshFolder(row.input) : manager.NotifyFolderChanged(row.input);
    EXPECT_EQ(result, row.result);
    auto& slot = manager.folderChangedSlot;
    EXPECT_EQ(Raised(slot), !row.folderId.empty());
    EXPECT_EQ(slot.folderId, row.folderId);
    EXPECT_EQ(slot.children, row.children);
    EXPECT_EQ(slot.claimed.load(), 0);
  }
}

// A change report while an earlier one is still pending waits 12 s for it, then fails and
// leaves the pending one as it was.
TEST(CacheRequestSlotTest, ChangeReportFailsWhileAnEarlierOneStaysPending) {
  support::ManualClock clock;
  SlotManager manager(clock);
  ASSERT_TRUE(manager.NotifyFolderChanged(L"F1"));
  Call second([&] { return manager.RefreshFolder(L"00019700101000000001/F2"); });
  ASSERT_TRUE(clock.AwaitWaits(1));
  clock.Advance(12000);
  ASSERT_TRUE(clock.AwaitSettled());
  EXPECT_FALSE(second.Done());
  clock.Advance(1);
  EXPECT_FALSE(second.Result());
  EXPECT_EQ(manager.folderChangedSlot.folderId, L"F1");
}

// Big-thumbnail batches are handed over without waiting; a batch waits for the previous one
// to be taken, and an empty batch raises nothing.
TEST(CacheRequestSlotTest, BigThumbBatchesQueueBehindThePreviousOne) {
  support::ManualClock clock;
  SlotManager manager(clock);
  auto& slot = manager.bigThumbSlot;
  manager.UpdateBigThumbState({});
  EXPECT_FALSE(Raised(slot));
  manager.UpdateBigThumbState({L"a", L"b"});
  EXPECT_TRUE(Raised(slot));
  EXPECT_EQ(clock.WaitsBegun(), 0u);

  std::atomic<bool> handed{false};
  std::thread next([&] {
    manager.UpdateBigThumbState({L"c"});
    handed.store(true);
  });
  ASSERT_TRUE(clock.AwaitWaits(1));
  EXPECT_FALSE(handed.load());
  EXPECT_EQ(slot.fileIds, (std::vector<std::wstring>{L"a", L"b"}));
  slot.fileIds.clear();
  manager.LowerSlot(slot);
  next.join();
  EXPECT_EQ(slot.fileIds, (std::vector<std::wstring>{L"c"}));
  EXPECT_TRUE(Raised(slot));
}

}  // namespace
