#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Cache/Manager/CCreateFolder.h"
#include "Cache/Manager/CCreateOutLink.h"
#include "Cache/Manager/CDeleteFile.h"
#include "Cache/Manager/CDeleteOutLink.h"
#include "Cache/Manager/CModifyOutLink.h"
#include "Cache/Manager/CMyDocCopy.h"
#include "Cache/Manager/CMyDocMove.h"
#include "Cache/Manager/CUpdateCatalog.h"
#include "Cache/Manager/CUpdateFile.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "FakeEditService.h"
#include "plat/WorkerSet.h"

namespace {

using cachetest::FakeEditService;
using Mode = FakeEditService::Mode;
using Ids = std::vector<std::wstring>;

std::unique_ptr<CMyDocCopy> CopyOf(const Ids& folders, const Ids& files) {
  auto task = std::make_unique<CMyDocCopy>();
  task->param.catalogInfoList = folders;
  task->param.contentInfoList = files;
  task->param.newCatalogID = L"target";
  return task;
}

// A copy issues one call per half present, each without the other half's ids, and finishes
// once every half has: the status is the folder half's failure, else the file half's; a
// half that fails at once holds that code, a completed one the reply's new ids.
TEST(EditTaskTest, CopyFinishesWhenEveryHalfHas) {
  struct Case {
    const char* name;
    Ids folders;
    Ids files;
    Mode mode;
    int code;
    int status;
    int folderState;
    int fileState;
  } cases[] = {
      {"folders only, issued", {L"d1", L"d2"}, {}, Mode::Inline, 0, 0, 1, -1},
      {"files only, issued", {}, {L"f1"}, Mode::Inline, 0, 0, -1, 1},
      {"both, issued", {L"d1"}, {L"f1"}, Mode::Inline, 0, 0, 1, 1},
      {"both, answered with a failure", {L"d1"}, {L"f1"}, Mode::Inline, 9504, 9504, 1, 1},
      {"folders only, failing at once", {L"d1"}, {}, Mode::FailAtOnce, -2, -2, 1, -1},
      {"both, failing at once", {L"d1"}, {L"f1"}, Mode::FailAtOnce, -1, -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEditService service;
    service.mode = c.mode;
    service.code = c.code;
    auto task = CopyOf(c.folders, c.files);
    task->Execute(service);
    ASSERT_TRUE(task->Done());
    EXPECT_EQ(task->Status(), c.status);
    EXPECT_EQ(task->folders.State(), c.folderState);
    EXPECT_EQ(task->files.State(), c.fileState);
    ASSERT_EQ(service.copies.size(), (c.folders.empty() ? 0u : 1u) + (c.files.empty() ? 0u : 1u));
    for (const tagCopyContentCatalogParam& sent : service.copies) {
      EXPECT_TRUE(sent.catalogInfoList.empty() || sent.contentInfoList.empty());
      EXPECT_EQ(sent.newCatalogID, L"target");
    }
    if (c.mode == Mode::Inline) {
      EXPECT_EQ(task->folders.ret.array.size(), c.folders.size());
      EXPECT_EQ(task->files.ret.array.size(), c.files.size());
      if (!c.files.empty()) {
        EXPECT_EQ(task->files.ret.array[0], L"new-" + c.files[0]);
      }
    }
  }
}

// A copy with nothing in it finishes at once with -1 and calls nothing.
TEST(EditTaskTest, EmptyCopyFinishesWithMinusOne) {
  FakeEditService service;
  auto task = CopyOf({}, {});
  task->Execute(service);
  EXPECT_TRUE(task->Done());
  EXPECT_EQ(task->Status(), -1);
  EXPECT_TRUE(service.Calls().empty());
}

// Execute holds the copy open until it has issued both halves: halves that complete inside
// the calls do not mark the task done (after which the result step may destroy it) while
// Execute still works on it.
TEST(EditTaskTest, CopyIsNotDoneWhileExecuteStillIssues) {
  FakeEditService service;
  std::vector<bool> doneSeen;
  service.afterInlineCallback = [&](void* task) {
    doneSeen.push_back(static_cast<CMyDocCopy*>(task)->Done());
  };
  auto task = CopyOf({L"d1"}, {L"f1"});
  task->Execute(service);
  EXPECT_EQ(doneSeen, (std::vector<bool>{false, false}));
  EXPECT_TRUE(task->Done());
}

// Halves completed on other threads while Execute runs: the task is destroyed the moment it
// is done, as the result step does, and nothing touches it afterwards (the sanitizer build
// reports any touch).
TEST(EditTaskTest, CopyDestroyedWhenDoneIsNotTouchedAgain) {
  FakeEditService service;
  service.mode = Mode::Worker;
  for (int round = 0; round < 200; ++round) {
    auto* task = CopyOf({L"d1"}, {L"f1"}).release();
    std::atomic<bool> destroyed{false};
    plat::WorkerSet resultStep("ResultStep");
    resultStep.Start([&](plat::StopSignal&) {
      while (!task->Done()) std::this_thread::yield();
      delete task;
      destroyed = true;
    });
    task->Execute(service);
    resultStep.StopAll(10000);
    EXPECT_TRUE(destroyed);
  }
  service.JoinWorkers();
}

// Every task whose call fails at once is done with that code and its call was made once.
TEST(EditTaskTest, ImmediateFailureFinishesEveryKind) {
  struct Case {
    const char* call;
    std::function<std::unique_ptr<CTaskItem>()> make;
  } cases[] = {
      {"Move", [] { auto t = std::make_unique<CMyDocMove>(); t->param.contentInfoList = {L"f1"}; return t; }},
      {"UpdateFile", [] { return std::make_unique<CUpdateFile>(); }},
      {"UpdateCatalogInfo", [] { return std::make_unique<CUpdateCatalog>(); }},
      {"MgtVirDirInfo", [] { return std::make_unique<CDeleteFile>(); }},
      {"Mkdir", [] { return std::make_unique<CCreateFolder>(); }},
      {"GetOutLink", [] { return std::make_unique<CCreateOutLink>(); }},
      {"DelOutLink", [] { return std::make_unique<CDeleteOutLink>(); }},
      {"ModOutLink", [] { return std::make_unique<CModifyOutLink>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    FakeEditService service;
    service.mode = Mode::FailAtOnce;
    service.code = -7;
    std::unique_ptr<CTaskItem> task = c.make();
    EXPECT_FALSE(task->Done());
    EXPECT_EQ(task->Status(), -1);
    EXPECT_EQ(task->Execute(service).status, -7);
    EXPECT_TRUE(task->Done());
    EXPECT_EQ(task->Status(), -7);
    EXPECT_EQ(service.Calls(), std::vector<std::string>{c.call});
  }
}

// An issued task is done only when its callback came, with the callback's status and reply.
TEST(EditTaskTest, CallbacksStoreReplyAndStatus) {
  FakeEditService service;
  service.mode = Mode::Held;
  service.code = 200000409;
  CUpdateFile file;
  file.param.contentName = L"new.txt";
  CUpdateCatalog folder;
  folder.accountText = L"13800138000";
  folder.param.catalogName = L"renamed";
  CCreateFolder mkdir;
  mkdir.param.newCatalogName = L"made";
  CModifyOutLink modify;
  OutLinkRequest linkRequest;
  CCreateOutLink create;
  create.request = &linkRequest;
  create.param.coIDLst = {L"f1", L"f2"};
  for (CTaskItem* task : std::vector<CTaskItem*>{&file, &folder, &mkdir, &modify, &create}) {
    EXPECT_EQ(task->Execute(service).status, 0);
    EXPECT_FALSE(task->Done());
  }
  service.CompleteHeld();
  for (CTaskItem* task : std::vector<CTaskItem*>{&file, &folder, &mkdir, &modify, &create}) {
    EXPECT_TRUE(task->Done());
    EXPECT_EQ(task->Status(), 200000409);
  }
  EXPECT_EQ(file.ret.fileEtag, L"etag-file");
  EXPECT_EQ(file.ret.contentName, L"new.txt");
  EXPECT_EQ(service.lastFolderRename.MSISDN, L"13800138000");
  EXPECT_EQ(folder.ret.dirEtag, L"etag-folder");
  EXPECT_EQ(folder.ret.catalogName, L"renamed");
  EXPECT_EQ(mkdir.ret.catalogInfo.catalogID, L"new-folder-id");
  EXPECT_EQ(modify.ret.String, L"pw12");
  EXPECT_EQ(linkRequest.result, 200000409);
  ASSERT_EQ(linkRequest.links.size(), 2u);
  EXPECT_EQ(linkRequest.links[1].linkID, L"link-f2");
}

// A move without ids finishes at once with 0 and no call; a delete goes to the recycle bin
// with opr 2.
TEST(EditTaskTest, EmptyMoveAndDeleteRequest) {
  FakeEditService service;
  service.mode = Mode::Held;
  CMyDocMove move;
  move.Execute(service);
  EXPECT_TRUE(move.Done());
  EXPECT_EQ(move.Status(), 0);
  EXPECT_TRUE(service.Calls().empty());

  CDeleteFile remove;
  remove.param.contentIDList = {L"f1"};
  remove.param.opr = 1;
  remove.Execute(service);
  EXPECT_EQ(service.lastDelete.opr, 2);
  EXPECT_EQ(service.lastDelete.virCatalogID, L"00019700101000000054");
  EXPECT_EQ(service.lastDelete.contentIDList, Ids{L"f1"});
  service.CompleteHeld();
  EXPECT_EQ(remove.Status(), 0);
}

}  // namespace
