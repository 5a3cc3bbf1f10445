#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CmdManager/ITransferEngine.h"
#include "ManagerFixture.h"
#include "Transport/TransportManager/CGetNetDiskInfo.h"

namespace {

// Takes the requests handed over, noting each signal after them.
class FakeEngine final : public ITransferEngine {
 public:
  bool AddTask(std::unique_ptr<TaskEvent> event) override {
    events.push_back(std::move(event));
    calls.push_back(L"add");
    return true;
  }
  void SignalTaskEvent() override { calls.push_back(L"signal"); }
  bool QueueDelTaskEvents(std::vector<ShareDelRequest>) override { return false; }
  int RefreshTaskCount() override { return 0; }

  std::vector<std::unique_ptr<TaskEvent>> events;
  std::vector<std::wstring> calls;
};

class WebHandOverTest : public ::testing::Test {
 protected:
  WebHandOverTest() {
    receiver_.Bind(&engine_, [this](int code) { codes_.push_back(code); });
  }
  // Hands the download element's children over into /dl and passes the requests on.
  void HandOver(const std::wstring& children) {
    receiver_.HandleWebTask(L"/dl", L"<xml><login><account>1</account></login><download>" + children +
                                        L"</download></xml>");
    receiver_.AddTask();
  }

  FakeEngine engine_;
  CGetNetDiskInfo receiver_;
  std::vector<int> codes_;
};

// A text asks for a download only when its download element holds an entry the receiver
// would queue: a web log-in's text, an empty download or a refused name ask for none.
TEST(WebDownloadText, HoldsADownloadOnlyWithAnEntry) {
  const struct {
    const wchar_t* text;
    bool download;
  } cases[] = {
      {L"<xml><login><account>13800138000</account><token>T</token></login></xml>", false},
      {L"<xml><login><account>1</account></login><download></download></xml>", false},
      {L"<xml><download><file fileid='F1' filename='..'/></download></xml>", false},
      {L"<xml><download><other fileid='F1' filename='a.txt'/></download></xml>", false},
      {L"not xml", false},
      {L"<xml><login/><download><file fileid='F1' filename='a.txt'/></download></xml>", true},
      {L"<xml><download><SHARE fileid='S1' filename='dir' isfile='false'/></download></xml>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsWebDownload(c.text), c.download) << c.text;
}

// File and share entries make two web requests into the folder, the file request first,
// each followed by its signal; the host is asked to show the file manager.
TEST_F(WebHandOverTest, FileAndShareEntriesMakeTwoRequests) {
  HandOver(
      L"<file fileid='F1' parentid='P1' filename='a.txt' isfile='true' totalsize='12' md5='M1'/>"
      L"<other fileid='X'/>"
      L"<SHARE fileid='S1' parentid='P2' filename='dir' srcpath='/00019700101000000001/S1' isfile='false'/>"
      L"<share fileid='S2' parentid='P2' filename='b.txt' srcpath='ignored' totalsize='3'/>"
      L"<File fileid='D1' parentid='P1' filename='docs' isfile='FALSE' srcpath='dropped'/>");
  EXPECT_EQ(std::vector<int>{CGetNetDiskInfo::kShowFileManagerCode}, codes_);
  EXPECT_EQ((std::vector<std::wstring>{L"add", L"signal", L"add", L"signal"}), engine_.calls);
  ASSERT_EQ(2u, engine_.events.size());
  for (const auto& event : engine_.events) {
    EXPECT_EQ(0, event->Upload);
    EXPECT_EQ(CONFLICT_WEB, event->bConflict);
    EXPECT_EQ(L"/dl", event->desPath);
    EXPECT_TRUE(event->fileList.empty() && event->dirList.empty());
  }
  const FolderTreeNode& files = engine_.events[0]->webTree;
  ASSERT_EQ(1u, files.files.size());
  EXPECT_EQ(L"F1", files.files[0]->Id);
  EXPECT_EQ(L"P1", files.files[0]->ParentId);
  EXPECT_EQ(L"a.txt", files.files[0]->Name);
  EXPECT_EQ(12, files.files[0]->ContentSize);
  EXPECT_EQ(L"M1", files.files[0]->Digest);
  EXPECT_EQ(0, files.files[0]->ShareType);
  ASSERT_EQ(1u, files.children.size());
  EXPECT_EQ(L"docs", files.children[0].item->Name);
  EXPECT_TRUE(files.children[0].item->Path.empty());

  const FolderTreeNode& shares = engine_.events[1]->webTree;
  ASSERT_TRUE(shares.item);
  EXPECT_EQ(1, shares.item->ShareType);
  ASSERT_EQ(1u, shares.children.size());
  EXPECT_EQ(L"S1", shares.children[0].item->Id);
  EXPECT_EQ(L"/00019700101000000001/S1", shares.children[0].item->Path);
  EXPECT_EQ(1, shares.children[0].item->ShareType);
  ASSERT_EQ(1u, shares.files.size());
  EXPECT_EQ(3, shares.files[0]->ContentSize);

  receiver_.AddTask();
  EXPECT_EQ(2u, engine_.events.size());
}

// A page's digest in lower case is the same digest: it is kept upper-case, as the service
// and the client's own digests are, so that every comparison of the download matches it.
TEST_F(WebHandOverTest, LowerCaseDigestIsKeptUpperCase) {
  HandOver(L"<file fileid='F1' parentid='P1' filename='a.txt' totalsize='3' md5='9a0364b9e99bb480dd25e1f0284c8555'/>");
  ASSERT_EQ(1u, engine_.events.size());
  ASSERT_EQ(1u, engine_.events[0]->webTree.files.size());
  EXPECT_EQ(L"9A0364B9E99BB480DD25E1F0284C8555", engine_.events[0]->webTree.files[0]->Digest);
}

// The attributes of one entry as they are read.
TEST_F(WebHandOverTest, EntryAttributes) {
  struct Case {
    const wchar_t* attributes;
    int kind;  // 0 none, 1 file, 2 folder
    const wchar_t* parentId;
    double size;
  };
  const Case cases[] = {
      {L"filename='f' totalsize='1.5e3'", 1, L"", 1500},
      {L"filename='f' totalsize='abc'", 1, L"", 0},
      {L"filename='f' totalsize='12abc'", 1, L"", 0},
      {L"filename='f' totalsize='-5'", 1, L"", 0},
      {L"filename='f' totalsize='nan'", 1, L"", 0},
      {L"filename='f' isfile='no'", 1, L"", 0},
      {L"filename='f' isfile='False'", 2, L"", 0},
      {L"filename='f' parentid='/a/00019700101000000001/b'", 1, L"00019700101000000001", 0},
      {L"filename='f' parentid='P'", 1, L"P", 0},
      {L"", 1, L"", 0},
      {L"filename='..'", 0, L"", 0},
      {L"filename='.'", 0, L"", 0},
      {L"filename='a/b'", 0, L"", 0},
      {L"filename='a\\b'", 0, L"", 0},
      {L"filename='c:x' isfile='false'", 0, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    engine_.events.clear();
    HandOver(std::wstring(L"<file ") + c.attributes + L"/>");
    if (c.kind == 0) {
      EXPECT_TRUE(engine_.events.empty());
      continue;
    }
    ASSERT_EQ(1u, engine_.events.size());
    const FolderTreeNode& tree = engine_.events[0]->webTree;
    ASSERT_EQ(c.kind == 1 ? 1u : 0u, tree.files.size());
    ASSERT_EQ(c.kind == 2 ? 1u : 0u, tree.children.size());
    const CacheItem& item = c.kind == 1 ? static_cast<const CacheItem&>(*tree.files[0]) : *tree.children[0].item;
    EXPECT_EQ(c.parentId, item.ParentId);
    EXPECT_EQ(c.size, item.ContentSize);
  }
}

// Text without the root or its download element, or a download without entries, queues
// nothing; the host is asked all the same.
TEST_F(WebHandOverTest, NothingToDownload) {
  for (const wchar_t* text : {L"", L"not xml", L"<root><download><file filename='a'/></download></root>",
                              L"<xml><login/></xml>", L"<xml><download><other/></download></xml>"}) {
    SCOPED_TRACE(text);
    codes_.clear();
    receiver_.HandleWebTask(L"/dl", text);
    receiver_.AddTask();
    EXPECT_TRUE(engine_.events.empty());
    EXPECT_EQ(std::vector<int>{CGetNetDiskInfo::kShowFileManagerCode}, codes_);
  }
}

class WebHandOverItemsTest : public ManagerTest {
 protected:
  void SetUp() override { KeepQueued(seams_); }
};

// A hand-over becomes task items: two files ready, the folder a placeholder, and a
// received share's entries with Conflict 4; a name that cannot be a local name makes none.
TEST_F(WebHandOverItemsTest, HandOverMakesItems) {
  ASSERT_TRUE(InitManager());
  FakeEngine engine;
  CGetNetDiskInfo receiver;
  receiver.Bind(&engine, nullptr);
  receiver.HandleWebTask(L"/web",
                         L"<xml><download>"
                         L"<file fileid='F1' parentid='P' filename='one.txt' totalsize='2' md5='M1'/>"
                         L"<file fileid='F2' parentid='P' filename='two.txt' totalsize='3' md5='M2'/>"
                         L"<file fileid='D1' parentid='P' filename='dir' isfile='false'/>"
                         L"<file fileid='F3' parentid='P' filename='../evil'/>"
                         L"<share fileid='S1' parentid='Q' filename='shared.txt' totalsize='4'/>"
                         L"</download></xml>");
  receiver.AddTask();
  ASSERT_EQ(2u, engine.events.size());
  for (const auto& event : engine.events) EXPECT_TRUE(Manager().CreateWebTaskItems(*event));

  ASSERT_EQ(3u, queued_.size());
  EXPECT_EQ(L"/web/one.txt", queued_[0].Item.TaskName);
  EXPECT_EQ(L"/web/two.txt", queued_[1].Item.TaskName);
  EXPECT_EQ(CONFLICT_NONE, queued_[1].Item.Conflict);
  EXPECT_EQ(L"/web/shared.txt", queued_[2].Item.TaskName);
  EXPECT_EQ(CONFLICT_SHARE, queued_[2].Item.Conflict);
  EXPECT_EQ(4, queued_[2].Item.TotalSize);
  TaskItemRecord folder;
  ASSERT_TRUE(Manager().GetTaskItemInfo(3, folder));
  EXPECT_EQ(L"/web/dir", folder.TaskName);
  EXPECT_EQ(TASK_STATE_ANALYSING, folder.State);
  EXPECT_EQ(4, Manager().LastTaskItemId());
}

}  // namespace
