#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CmdManager/CCmdManager.h"
#include "CmdManager/DownLoadNotice.h"
#include "CmdManager/ITransferEngine.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/ITransferCacheOwner.h"
#include "Database/CUserDB.h"
#include "PlugInContract/IApplication.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"
#include "support/PermissionsApply.h"
#include "support/TempHome.h"

namespace {

class FakeEngine final : public ITransferEngine {
 public:
  std::vector<std::unique_ptr<TaskEvent>> events;
  std::vector<ShareDelRequest> cancelled;
  int signals = 0;  // the events handed over when SignalTaskEvent was last called
  bool AddTask(std::unique_ptr<TaskEvent> event) override {
    events.push_back(std::move(event));
    return true;
  }
  void SignalTaskEvent() override { signals = static_cast<int>(events.size()); }
  bool QueueDelTaskEvents(std::vector<ShareDelRequest> requests) override {
    for (auto& r : requests) cancelled.push_back(std::move(r));
    return true;
  }
  int RefreshTaskCount() override { return 0; }
};

class FakeStore final : public ITransferStateStore {
 public:
  std::vector<std::wstring> flagged;
  void FlagTransfer(plat::HWND, const std::wstring& id) override { flagged.push_back(id); }
};

// Another module's store as the host hands it over (4984, 4985): a CUpDownloadSetter whose
// owner records the window each flag sets.
class FlagOwner final : public ITransferCacheOwner {
 public:
  std::vector<plat::HWND> windows;
  CCacheDatabase* Database() override { return nullptr; }
  CacheItemPtr LoadFolderRow(const std::wstring&) override { return nullptr; }
  void SetDatabaseChanged() override {}
  void ReleaseItems(CacheItemList& items) override { items.clear(); }
  void SetRefreshFlag() override {}
  short FileStyle(const std::wstring&) override { return 0; }
  std::wstring QueryParentId(const std::wstring&, plat::DWORD) override { return {}; }
  ICacheCatalog* Catalog() override { return nullptr; }
  void SetTransferWindow(plat::HWND window) override { windows.push_back(window); }
};

// Answers 4981 with a chosen folder (or a cancel) and 4984/4985 with the stores it has.
class FakeHost final : public IApplication {
 public:
  std::wstring chosen;  // empty: the user cancels
  std::map<int, CUpDownloadSetter*> stores;
  std::vector<int> codes;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override {
    codes.push_back(code);
    if (code == 4981 && !chosen.empty()) {
      *reinterpret_cast<int*>(w) = 1;
      *reinterpret_cast<std::wstring*>(l) = chosen;
    }
    if ((code == 4984 || code == 4985) && stores.count(code) != 0)
      *reinterpret_cast<void**>(l) = stores[code];
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

tagDownLoadFireItem Item(int folder, const wchar_t* id, std::int64_t size = 0) {
  tagDownLoadFireItem item;
  item.bFolder = folder;
  item.strId = id;
  item.strName = std::wstring(L"name-") + id;
  item.strParentId = L"PARENT";
  item.strDigest = std::wstring(L"md5-") + id;
  item.strCloudPath = std::wstring(L"ROOT/") + id;
  item.nSize = size;
  return item;
}

class CmdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = plat::CreateWindow(L"View", L"View", nullptr, [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m == kMsgDownLoadNotice) notices_.push_back(*reinterpret_cast<const tagDownLoadNotice*>(w));
      return plat::DefWindowProc(h, m, w, l);
    });
    CCmdManager::Seams& s = commands_.Parts();
    s.host = &host_;
    s.engine = &engine_;
    s.ownStore = &ownStore_;
  }
  void TearDown() override { plat::DestroyWindow(view_); }

  FakeHost host_;
  FakeEngine engine_;
  FakeStore ownStore_;
  CCmdManager commands_{{}};
  plat::HWND view_ = nullptr;
  std::vector<tagDownLoadNotice> notices_;
};

// A download without destination whose folder choice is cancelled queues nothing and sets
// nResult to 0.
TEST_F(CmdManagerTest, CancelledFolderChoiceQueuesNothing) {
  tagDownLoadFireParam request;
  request.nResult = 7;
  commands_.DownLoadFire(request, {Item(0, L"F1", 10)}, view_);
  EXPECT_EQ(std::vector<int>{4981}, host_.codes);
  EXPECT_EQ(0, request.nResult);
  EXPECT_TRUE(engine_.events.empty());
}

// One folder and two files give one event with one folder record and two file records;
// only the files carry size and digest; the chosen folder is the destination.
TEST_F(CmdManagerTest, DownloadBuildsOneEvent) {
  host_.chosen = L"/home/u/下载";
  tagDownLoadFireParam request;
  request.nEventKind = 2;
  request.nSource = 1;
  request.strPath = L"share/path";
  commands_.DownLoadFire(request, {Item(1, L"D1", 99), Item(0, L"F1", 10), Item(0, L"F2", 20)}, view_);
  EXPECT_EQ(L"/home/u/下载", request.strDest);
  ASSERT_EQ(1u, engine_.events.size());
  const TaskEvent& e = *engine_.events[0];
  EXPECT_EQ(0, e.Upload);
  EXPECT_EQ(2, e.bConflict);
  EXPECT_EQ(L"/home/u/下载", e.desPath);
  EXPECT_EQ(L"share/path", e.shareId);
  ASSERT_EQ(1u, e.dirList.size());
  EXPECT_EQ(L"D1", e.dirList[0].id);
  EXPECT_EQ(0, e.dirList[0].size);
  EXPECT_EQ(L"", e.dirList[0].digest);
  EXPECT_EQ(L"ROOT/D1", e.dirList[0].sharePath);
  ASSERT_EQ(2u, e.fileList.size());
  EXPECT_EQ(20, e.fileList[1].size);
  EXPECT_EQ(L"md5-F2", e.fileList[1].digest);
  EXPECT_EQ(L"PARENT", e.fileList[1].parentId);
  EXPECT_EQ(1, engine_.signals);
  EXPECT_TRUE(notices_.empty());
}

// An upload takes local paths and the depth of its catalogue path; no share path unless
// the request comes from the share plug-in.
TEST_F(CmdManagerTest, UploadCarriesPathsAndDepth) {
  tagDownLoadFireParam request;
  request.bUpload = 1;
  request.strDest = L"C3";
  request.strPath = L"C1/C2/C3";
  commands_.DownLoadFire(request, {Item(1, L"/home/u/dir"), Item(0, L"/home/u/a.txt", 5)}, view_);
  ASSERT_EQ(1u, engine_.events.size());
  const TaskEvent& e = *engine_.events[0];
  EXPECT_EQ(3, e.desLevel);
  EXPECT_EQ(L"", e.shareId);
  EXPECT_EQ(L"/home/u/dir", e.dirList[0].localPath);
  EXPECT_EQ(L"", e.dirList[0].id);
  EXPECT_EQ(L"/home/u/a.txt", e.fileList[0].localPath);
  EXPECT_TRUE(host_.codes.empty());
}

// The depth counts separators that are neither first nor last.
TEST(CmdManagerDepthTest, PathDepth) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"", 0}, {L"A", 1}, {L"A/B/C", 3}, {L"/name/", 1}, {L"A\\B", 2}, {L"/", 1}, {L"//", 1}, {L"A//B", 3},
  };
  for (const auto& [path, depth] : cases) EXPECT_EQ(depth, CCmdManager::PathDepth(path)) << path;
}

struct NoticeCase {
  const char* name;
  int source;
  int items;
  bool hasFourth;      // a store answers 4985
  bool noticeSent;
  bool flagsOwn;
};

// A single-item download with bNotice tells the view and flags the id in the owner's
// store; two items only queue; a source whose store nobody names still tells the view.
TEST_F(CmdManagerTest, NoticeOfASingleDownload) {
  const NoticeCase cases[] = {
      {"own store", 0, 1, false, true, true},
      {"two items", 0, 2, false, false, false},
      {"fourth module missing", 2, 1, false, true, false},
      {"fourth module present", 2, 1, true, true, false},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlagOwner owner;
    CUpDownloadSetter fourth;
    fourth.SetCacheManager(&owner);
    host_.stores.clear();
    if (c.hasFourth) host_.stores[4985] = &fourth;
    ownStore_.flagged.clear();
    notices_.clear();
    engine_.events.clear();
    tagDownLoadFireParam request;
    request.strDest = L"/tmp/dl";
    request.bNotice = 1;
    request.nSource = c.source;
    DownLoadFireItems items{Item(0, L"F1", 1)};
    if (c.items == 2) items.push_back(Item(0, L"F2", 2));
    commands_.DownLoadFire(request, items, view_);
    EXPECT_EQ(1u, engine_.events.size());
    ASSERT_EQ(c.noticeSent ? 1u : 0u, notices_.size());
    if (c.noticeSent) {
      EXPECT_EQ(L"F1", notices_[0].id);
      EXPECT_EQ(L"/tmp/dl", notices_[0].destination);
      EXPECT_EQ(c.source, notices_[0].source);
    }
    EXPECT_EQ(c.flagsOwn ? 1u : 0u, ownStore_.flagged.size());
    EXPECT_EQ(c.hasFourth ? std::vector<plat::HWND>{view_} : std::vector<plat::HWND>{}, owner.windows);
  }
}

// Cancelling a shared item's transfer hands one request to the event processor.
TEST_F(CmdManagerTest, ShareDelTaskQueuesOneRequest) {
  tagShareDelItem item;
  item.bFolder = 5;
  item.strId = L"ID9";
  item.strName = L"doc.txt";
  commands_.ShareDelTask(item, L"/home/u/doc.txt");
  ASSERT_EQ(1u, engine_.cancelled.size());
  EXPECT_EQ(1, engine_.cancelled[0].folder);
  EXPECT_EQ(L"/home/u/doc.txt", engine_.cancelled[0].localPath);
  EXPECT_EQ(L"ID9", engine_.cancelled[0].id);
}

// The download folder over a real user store.
class DownloadFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.OpenDB(dir_.File("user.db")));
    CCmdManager::Seams& s = commands_.Parts();
    s.config = [this]() -> IConfigT* { return &db_; };
    s.defaultFolder = [this] { return plat::FromUtf8(dir_.File("默认下载")); };
    s.notice = [this](const std::wstring& text) { notices_.push_back(text); };
  }
  std::wstring Stored(const wchar_t* name) {
    tagConfigItem item{name, {}};
    db_.Select(item);
    return item.value;
  }

  support::TempDir dir_;
  CUserDB db_;
  CCmdManager commands_{{}};
  std::vector<std::wstring> notices_;
};

// Without "InitCache" the stored folder is answered only when the caller's flag asks.
TEST_F(DownloadFolderTest, ReadAnswersByInitCacheAndFlag) {
  const std::wstring folder = plat::FromUtf8(dir_.Path());
  commands_.SaveDownloadFolder(0, folder);
  std::wstring out = L"x";
  int flag = 0;
  commands_.ReadDownloadFolder(out, flag);
  EXPECT_EQ(0, flag);
  EXPECT_EQ(L"", out);
  flag = 1;
  commands_.ReadDownloadFolder(out, flag);
  EXPECT_EQ(1, flag);
  EXPECT_EQ(folder, out);

  commands_.SaveDownloadFolder(1, folder);
  EXPECT_EQ(L"1", Stored(L"InitCache"));
  flag = 0;
  commands_.ReadDownloadFolder(out, flag);
  EXPECT_EQ(1, flag);
  EXPECT_EQ(folder, out);
}

// A stored folder whose place is gone (here under a file, as under a mount that left)
// becomes the default folder, stored again, and the user is told which and why.
TEST_F(DownloadFolderTest, GonePlaceFallsBackToDefaultAndSaysSo) {
  support::WriteFile(dir_.File("plain"), "x");
  const std::wstring gone = plat::FromUtf8(dir_.File("plain/下载 100%_a"));
  commands_.SaveDownloadFolder(1, gone);
  std::wstring out;
  int flag = 0;
  commands_.ReadDownloadFolder(out, flag);
  const std::wstring fallback = plat::FromUtf8(dir_.File("默认下载"));
  EXPECT_EQ(1, flag);
  EXPECT_EQ(fallback, out);
  EXPECT_EQ(fallback, Stored(L"Cache"));
  EXPECT_EQ(notices_, std::vector<std::wstring>{L"下载目录“" + gone + L"”已不存在，下载目录已改为“" + fallback + L"”"});
}

// A folder that is there but may not be written stays the setting: the download fails
// saying so instead of going elsewhere without a word.
TEST_F(DownloadFolderTest, ReadOnlyFolderStays) {
  const support::PermissionsApply permissions;
  if (!permissions.Holds()) GTEST_SKIP() << "permissions are passed over here";
  const std::string readOnly = dir_.File("只读 ro");
  std::filesystem::create_directories(readOnly);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  commands_.SaveDownloadFolder(1, plat::FromUtf8(readOnly));
  std::wstring out;
  int flag = 0;
  commands_.ReadDownloadFolder(out, flag);
  EXPECT_EQ(1, flag);
  EXPECT_EQ(plat::FromUtf8(readOnly), out);
  EXPECT_EQ(plat::FromUtf8(readOnly), Stored(L"Cache"));
  EXPECT_TRUE(notices_.empty());
  ::chmod(readOnly.c_str(), 0755);
}

// Saving an empty folder changes nothing, "InitCache" included; without a user store the
// caller's values stay.
TEST_F(DownloadFolderTest, EmptyFolderAndNoStore) {
  commands_.SaveDownloadFolder(1, L"");
  EXPECT_EQ(L"", Stored(L"InitCache"));
  EXPECT_EQ(L"", Stored(L"Cache"));
  commands_.Parts().config = [] { return static_cast<IConfigT*>(nullptr); };
  std::wstring out = L"keep";
  int flag = 5;
  commands_.ReadDownloadFolder(out, flag);
  EXPECT_EQ(L"keep", out);
  EXPECT_EQ(5, flag);
}

}  // namespace
