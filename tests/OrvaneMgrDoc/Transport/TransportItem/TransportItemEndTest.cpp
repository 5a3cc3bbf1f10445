#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ItemHarness.h"
#include "TaskTrees.h"
#include "Transport/Records/TaskRows.h"
#include "Untils/Untils.h"

namespace item_end {

// top holds a (100 bytes) and sub, which holds b (50) and c (30); Upload 0 makes it a
// download.
QueuedTaskItem Tree(int upload = 1) {
  QueuedTaskItem q =
      QueuedItem(21, {FolderElement(21, 1, L"/u/", L"top", 3), FileElement(21, 2, L"/u/top/", L"a", 100),
                      FolderElement(21, 3, L"/u/top/", L"sub", 2), FileElement(21, 4, L"/u/top/sub/", L"b", 50),
                      FileElement(21, 5, L"/u/top/sub/", L"c", 30)});
  q.Item.Upload = upload;
  for (auto& [index, e] : q.Queue) e.Upload = upload;
  return q;
}

// Runs the tree's folders, then ends its files a, b and c with the given states (and
// TopSpeed), one after the other, each counting its bytes (or those given).
void RunFiles(ItemHarness& h, const std::array<int, 3>& states, const std::array<int, 3>& topSpeeds = {0, 0, 0},
              const std::array<std::int64_t, 3>& bytes = {100, 50, 30}) {
  h.Commit(*h.Start(), TASK_STATE_DONE);
  StubTask& a = *h.Start();
  h.Commit(*h.Start(), TASK_STATE_DONE);
  StubTask& b = *h.Start();
  StubTask& c = *h.Start();
  h.Commit(a, states[0], bytes[0], topSpeeds[0]);
  h.Commit(b, states[1], bytes[1], topSpeeds[1]);
  h.Commit(c, states[2], bytes[2], topSpeeds[2]);
}

std::vector<int> PublishedStates(FakeTransportHost& host, const std::wstring& key) {
  std::vector<int> states;
  for (const TaskElementRecord& e : host.PublishedElements()) {
    if (e.Key() == key) states.push_back(e.State);
  }
  return states;
}

// The end of an element's run writes its final row and the item's in one transaction, so a
// stop between them never leaves the item's row done with the element's still running.
TEST(TransportItemEnd, CommitWritesElementAndItemRowsInOneTransaction) {
  const QueuedTaskItem q = QueuedItem(22, {FileElement(22, 1, L"/u/", L"a", 100)});
  ItemHarness h(q);
  for (const auto& [index, element] : q.Queue) ASSERT_TRUE(h.host.TaskElementTable().Insert(ElementToRow(element)));
  h.host.NoteRowWrites();
  StubTask& a = *h.Start();
  h.Progress(a, 40);
  h.Commit(a, TASK_STATE_DONE, 60);
  const std::vector<std::string> writes = h.host.RowWrites();
  ASSERT_GE(writes.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(writes.end() - 4, writes.end()),
            (std::vector<std::string>{"begin", "element 1 4", "item 4", "end"}))
      << testing::PrintToString(writes);
}

// Every file done: the item ends done, each folder is published done once its last file
// came back and leaves Folders.
TEST(TransportItemEnd, AllDoneEndsDoneAndClosesTheFolders) {
  ItemHarness h(Tree());
  RunFiles(h, {TASK_STATE_DONE, TASK_STATE_DONE, TASK_STATE_DONE});
  EXPECT_TRUE(h.item.Finished());
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.State, TASK_STATE_DONE);
  EXPECT_EQ(record.EndTime, h.host.clock.UnixTime());
  EXPECT_EQ(record.CompletedSize, 180);
  EXPECT_TRUE(record.Folders.empty());
  EXPECT_TRUE(record.FailedElements.empty());
  EXPECT_EQ(PublishedStates(h.host, L"/u/top/sub"), std::vector<int>{TASK_STATE_DONE});
  EXPECT_EQ(PublishedStates(h.host, L"/u/top"), std::vector<int>{TASK_STATE_DONE});
  EXPECT_EQ(h.Row().TASK_STATE, TASK_STATE_DONE);
  EXPECT_EQ(h.host.ChangedItems().back().State, TASK_STATE_DONE);
}

// A done item has all its bytes, in its record and its row, even when its folds counted
// less (progress a kill left uncounted, a commit that reported no bytes).
TEST(TransportItemEnd, DoneItemHasAllItsBytes) {
  ItemHarness h(Tree());
  RunFiles(h, {TASK_STATE_DONE, TASK_STATE_DONE, TASK_STATE_DONE}, {0, 0, 0}, {60, 0, 30});
  EXPECT_EQ(h.item.Record().State, TASK_STATE_DONE);
  EXPECT_EQ(h.item.Record().CompletedSize, 180);
  EXPECT_EQ(h.Row().COMPLETED_SIZE, 180);
}

// A folder whose last file failed is published once as failed (5), then held as done (4)
// and kept for a retry, with every folder above it; the item ends failed.
TEST(TransportItemEnd, FolderWithAFailedFileIsPublishedFailedThenHeldDone) {
  ItemHarness h(Tree());
  RunFiles(h, {TASK_STATE_DONE, TASK_STATE_FAILED, TASK_STATE_DONE});
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.State, TASK_STATE_FAILED_RETRY);
  EXPECT_EQ(record.HasFailedFile, 1);
  EXPECT_EQ(record.AllInstant, 0);
  ASSERT_EQ(record.FailedElements.size(), 1u);
  EXPECT_EQ(record.FailedElements.count(L"/u/top/sub/b"), 1u);
  EXPECT_EQ(PublishedStates(h.host, L"/u/top/sub"), std::vector<int>{TASK_STATE_FAILED_RETRY});
  EXPECT_EQ(PublishedStates(h.host, L"/u/top"), std::vector<int>{TASK_STATE_FAILED_RETRY});
  ASSERT_EQ(record.Folders.size(), 2u);
  for (const auto& [key, folder] : record.Folders) {
    EXPECT_EQ(folder.State, TASK_STATE_DONE) << key;
    EXPECT_EQ(folder.PendingFiles, 0) << key;
  }
  EXPECT_EQ(record.Folders.at(L"/u/top/").FailedFiles, 1);
}

TEST(TransportItemEnd, AllFailedEndsFailedWithEveryElementKept) {
  ItemHarness h(Tree());
  RunFiles(h, {TASK_STATE_FAILED, TASK_STATE_FAILED, TASK_STATE_FAILED});
  EXPECT_TRUE(h.item.Finished());
  const TaskItemRecord record = h.item.Record();
  EXPECT_EQ(record.State, TASK_STATE_FAILED_RETRY);
  EXPECT_EQ(record.FailedElements.size(), 3u);
  EXPECT_EQ(record.AllInstant, 0);
  EXPECT_EQ(record.Folders.at(L"/u/top/").FailedFiles, 3);
}

// AllInstant: set only when no finished file moved data.
TEST(TransportItemEnd, AllInstantOnlyWhenNoFileMovedData) {
  struct Case {
    std::array<int, 3> topSpeeds;
    int allInstant;
  };
  for (const Case& c : {Case{{1, 1, 1}, 1}, Case{{1, 0, 1}, 0}, Case{{0, 0, 0}, 0}}) {
    ItemHarness h(Tree());
    RunFiles(h, {TASK_STATE_DONE, TASK_STATE_DONE, TASK_STATE_DONE}, c.topSpeeds);
    EXPECT_EQ(h.item.Record().State, TASK_STATE_DONE);
    EXPECT_EQ(h.item.Record().AllInstant, c.allInstant) << c.topSpeeds[1];
  }
}

// In a deleted item finished files shrink their folders instead of counting them down, and
// the item never ends; it is let go when its last task came back.
TEST(TransportItemEnd, DeletedItemShrinksItsFoldersAndNeverEnds) {
  ItemHarness h(Tree());
  h.Commit(*h.Start(), TASK_STATE_DONE);
  StubTask& a = *h.Start();
  h.Commit(*h.Start(), TASK_STATE_DONE);
  StubTask& b = *h.Start();
  h.Progress(b, 20);
  h.item.SetTaskItemState(TASK_STATE_DELETED);
  EXPECT_TRUE(a.Cancelled && b.Cancelled);

  h.Commit(b, TASK_STATE_DONE, 30);
  TaskItemRecord record = h.item.Record();
  const TaskElementRecord& top = record.Folders.at(L"/u/top/");
  EXPECT_EQ(top.CompletedSize, 0);
  EXPECT_EQ(top.TotalSize, 130);
  EXPECT_EQ(top.PendingFiles, 3);
  EXPECT_EQ(record.Folders.at(L"/u/top/sub/").CompletedSize, 0);
  EXPECT_EQ(record.Folders.at(L"/u/top/sub/").PendingFiles, 2);
  EXPECT_FALSE(h.item.Finished());

  h.Commit(a, TASK_STATE_DELETED);
  EXPECT_TRUE(h.item.Finished());
  record = h.item.Record();
  EXPECT_EQ(record.State, TASK_STATE_DELETED);
  EXPECT_EQ(record.EndTime, 0);
}

// A move download deletes its cloud source by id path once it ended done, and only then;
// a failed delete is only logged.
TEST(TransportItemEnd, MoveDownloadDeletesItsSourceOnlyWhenDone) {
  struct Case {
    const char* name;
    int conflict;
    int upload;
    int endState;
    const wchar_t* sharePath;
    std::vector<std::wstring> deletes;
  };
  const std::vector<Case> cases = {
      {"cut, done", CONFLICT_CUT, 0, TASK_STATE_DONE, L"", {L"DeleteCloud id-f parent-/u/ file"}},
      {"cut into taken names, shared", CONFLICT_CUT_NAMES_TAKEN, 0, TASK_STATE_DONE, L"s/1",
       {L"DeleteCloud s/1/id-f parent-/u/ file shared"}},
      {"cut, failed", CONFLICT_CUT, 0, TASK_STATE_FAILED, L"", {}},
      {"plain download", CONFLICT_NONE, 0, TASK_STATE_DONE, L"", {}},
      {"cut upload", CONFLICT_CUT, 1, TASK_STATE_DONE, L"", {}},
  };
  for (const Case& c : cases) {
    QueuedTaskItem q = QueuedItem(7, {FileElement(7, 1, L"/u/", L"f", 10)});
    q.Item.Conflict = c.conflict;
    q.Item.Upload = c.upload;
    q.Item.SharePath = c.sharePath;
    q.Queue[1].Upload = c.upload;
    ItemHarness h(q);
    h.Commit(*h.Start(), c.endState, 10);
    std::vector<std::wstring> deletes;
    for (const std::wstring& call : h.host.Calls()) {
      if (call.rfind(L"DeleteCloud", 0) == 0) deletes.push_back(call);
    }
    EXPECT_EQ(deletes, c.deletes) << c.name;
    EXPECT_TRUE(h.item.Finished()) << c.name;
  }
}

TEST(TransportItemEnd, FailedSourceDeleteLeavesTheItemDone) {
  QueuedTaskItem q = QueuedItem(7, {FileElement(7, 1, L"/u/", L"f", 10)});
  q.Item.Conflict = CONFLICT_CUT;
  q.Item.Upload = 0;
  q.Queue[1].Upload = 0;
  ItemHarness h(q);
  h.host.deleteCloudResult = false;
  h.Commit(*h.Start(), TASK_STATE_DONE, 10);
  EXPECT_FALSE(h.item.CompareCutTaskItem());
  EXPECT_TRUE(h.item.Finished());
  EXPECT_EQ(h.item.Record().State, TASK_STATE_DONE);
}

// A root that ends done gives the timeline one entry: its area from the item's origin, its
// kind, ids and end time as fourteen digits of local time. Other elements give none.
TEST(TransportItemEnd, FinishedRootGoesToTheTimeline) {
  struct Case {
    int conflict;
    const wchar_t* sharePath;
    int area;
  };
  for (const Case& c : {Case{CONFLICT_NONE, L"", 0}, Case{CONFLICT_SHARE, L"", 1}, Case{CONFLICT_NONE, L"s/1", 1},
                        Case{CONFLICT_SUBSCRIPTION, L"", 2}, Case{CONFLICT_SUBSCRIPTION, L"s/1", 2}}) {
    QueuedTaskItem q = Tree(0);
    q.Item.Conflict = c.conflict;
    q.Item.SharePath = c.sharePath;
    ItemHarness h(q);
    RunFiles(h, {TASK_STATE_DONE, TASK_STATE_DONE, TASK_STATE_DONE});
    const std::vector<TimelineEntry> timeline = h.host.Timeline();
    ASSERT_EQ(timeline.size(), 1u);
    EXPECT_EQ(timeline[0].Area, c.area) << c.conflict;
    EXPECT_EQ(timeline[0].Upload, 0);
    EXPECT_EQ(timeline[0].EntryKind, 2);
    EXPECT_EQ(timeline[0].Id, L"id-top");
    EXPECT_EQ(timeline[0].ParentId, L"parent-/u/");
    EXPECT_EQ(timeline[0].Name, L"top");
    EXPECT_EQ(timeline[0].EndTime, Untils::FormatTime(h.host.clock.UnixTime()));
  }

  ItemHarness failed(QueuedItem(8, {FileElement(8, 1, L"/u/", L"f", 10)}));
  failed.Commit(*failed.Start(), TASK_STATE_FAILED);
  EXPECT_TRUE(failed.host.Timeline().empty());
}

}  // namespace item_end
