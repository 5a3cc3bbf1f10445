#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Manager/CacheMoveTarget.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "EditEmulatorSuite.h"
#include "EditedCache.h"
#include "ViewRecorder.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

using cachetest::EditedCache;
using cachetest::FileIn;
using cachetest::FolderBelow;
using cachetest::ViewRecorder;
using Texts = std::vector<std::wstring>;

constexpr int kCopyMismatch = -10101;
constexpr int kDeletedAlready = 200000409;

// Every edit through the manager: the cloud changes (emulator), Cache.db and the shown items
// follow, and the view hears the answer.
class EditResultTest : public cachetest::EditEmulatorSuite {
 protected:
  void SetUp() override {
    homeId_ = MakeFolder(kRoot, plat::FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ASSERT_FALSE(homeId_.empty());
    root_.Id = kRoot;
    root_.Name = L"root";
    root_.Path = kRoot;
    root_.NamePath = L"root";
    home_ = FolderBelow(root_, homeId_, L"home");
    cache_ = std::make_unique<EditedCache>(plat::FromUtf8(temp_.Path() + "/Cache.db"), view_.Handle(), Account());
    CacheItemList rows;
    rows.push_back(home_->Copy());
    cache_->Store(rows);
  }
  void TearDown() override { cache_.reset(); }

  // Shows home with these children, each stored in Cache.db too.
  void ShowHome(const CacheItemList& children) {
    cache_->Store(children);
    cache_->Show(*home_, children);
    view_.Take();
  }

  static std::vector<int> Kinds(const std::vector<ViewRecorder::Note>& notes) {
    std::vector<int> kinds;
    for (const auto& note : ViewRecorder::Of(notes, WM_CACHE_DATA_CHANGE_EVENT)) kinds.push_back(std::stoi(note.text));
    return kinds;
  }

  support::TempDir temp_;
  ViewRecorder view_;
  CacheFolder root_;
  std::wstring homeId_;
  std::unique_ptr<CacheFolder> home_;
  std::unique_ptr<EditedCache> cache_;
};

// A file rename shows the new name at once; on success the row takes the server's name and
// etag; a failure (here a name the service refuses) brings the old name back and leaves the
// row alone. Either way WM_UPDATE_CONTENT carries the status.
TEST_F(EditResultTest, FileRenameAndRollback) {
  const std::wstring id = PutFile(homeId_, "old.txt");
  CacheItemList children;
  children.push_back(FileIn(*home_, id, L"old.txt"));
  ShowHome(children);
  struct Case {
    std::wstring newName;
    bool accepted;
    std::wstring shownAfter;
  } cases[] = {{L"bad:name", false, L"old.txt"}, {L"new.txt", true, L"new.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.newName));
    tagUpdateContentInfoParam request;
    request.contentID = id;
    request.contentName = c.newName;
    ASSERT_EQ(cache_->updateFile(static_cast<const CacheFile&>(*children[0]), request), 0);
    EXPECT_EQ(cache_->Shown(), Texts{id + L":" + c.newName});
    EXPECT_EQ(Kinds(view_.Take()), (std::vector<int>{0, 2}));
    ASSERT_TRUE(cache_->Settle());
    EXPECT_EQ(cache_->Shown(), Texts{id + L":" + c.shownAfter});
    const auto notes = view_.Take();
    const auto answers = ViewRecorder::Of(notes, WM_UPDATE_CONTENT);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status == 0, c.accepted);
    const auto row = cache_->FileRow(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Name, c.shownAfter);
    EXPECT_EQ(row->Etage.empty(), !c.accepted);
  }
}

// A folder rename shows the new name, writes the row with the new NamePath and carries it to
// the rows below; the answer's record holds the folder after the result. A failed rename
// answers with the old name.
TEST_F(EditResultTest, FolderRenameRewritesRowsBelow) {
  const std::wstring folderId = MakeFolder(homeId_, L"docs");
  auto folder = FolderBelow(*home_, folderId, L"docs");
  auto inner = FolderBelow(*folder, L"inner-id", L"inner");
  auto file = FileIn(*folder, L"file-id", L"a.txt");
  CacheItemList children;
  children.push_back(folder->Copy());
  ShowHome(children);
  CacheItemList below;
  below.push_back(std::move(inner));
  below.push_back(std::move(file));
  cache_->Store(below);

  tagUpdateCatalogInfoParam refused;
  refused.catalogID = folderId;
  refused.catalogName = L"bad/name";
  ASSERT_EQ(cache_->updateCatalogInfo(refused, homeId_, *folder), 0);
  ASSERT_TRUE(cache_->Settle());
  auto notes = view_.Take();
  auto answers = ViewRecorder::Of(notes, WM_UPDATE_CATALOG);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].status, 0);
  EXPECT_EQ(answers[0].text, L"docs");
  EXPECT_EQ(cache_->Shown(), Texts{folderId + L":docs"});

  tagUpdateCatalogInfoParam rename;
  rename.catalogID = folderId;
  rename.catalogName = L"papers";
  ASSERT_EQ(cache_->updateCatalogInfo(rename, homeId_, *folder), 0);
  EXPECT_EQ(cache_->Shown(), Texts{folderId + L":papers"});
  ASSERT_TRUE(cache_->Settle());
  answers = ViewRecorder::Of(view_.Take(), WM_UPDATE_CATALOG);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 0);
  EXPECT_EQ(answers[0].text, L"papers");
  EXPECT_EQ(cache_->FolderRow(folderId)->NamePath, L"root\\home\\papers");
  EXPECT_FALSE(cache_->FolderRow(folderId)->Etage.empty());
  EXPECT_EQ(cache_->FolderRow(L"inner-id")->NamePath, L"root\\home\\papers\\inner");
  EXPECT_EQ(cache_->FileRow(L"file-id")->NamePath, L"root\\home\\papers");
}

// A new folder shows a placeholder under a temporary id at once; the service's id replaces
// it in the view, the row is written below the shown folder, and WM_MKDIR carries the real
// id. A refused name takes the placeholder away again.
TEST_F(EditResultTest, MkdirReplacesPlaceholder) {
  ShowHome({});
  tagCreateCatalogParam request;
  request.parentCatalogID = homeId_;
  request.newCatalogName = L"made";
  ASSERT_EQ(cache_->mkdir(homeId_, request), 0);
  ASSERT_EQ(cache_->Shown().size(), 1u);
  EXPECT_EQ(cache_->Shown()[0].rfind(L"VID_", 0), 0u);
  ASSERT_TRUE(cache_->Settle());
  const auto answers = ViewRecorder::Of(view_.Take(), WM_MKDIR);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 0);
  const std::wstring made = answers[0].text;
  EXPECT_EQ(made.rfind(L"VID_", 0), std::wstring::npos);
  EXPECT_EQ(cache_->Shown(), Texts{made + L":made"});
  const auto row = cache_->FolderRow(made);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->ParentId, homeId_);
  EXPECT_EQ(row->NamePath, L"root\\home\\made");
  EXPECT_EQ(row->Path, home_->Path + L"/" + made);
  EXPECT_EQ(row->IsFile, 0);

  request.newCatalogName = L"bad|name";
  ASSERT_EQ(cache_->mkdir(homeId_, request), 0);
  EXPECT_EQ(cache_->Shown().size(), 2u);
  ASSERT_TRUE(cache_->Settle());
  const auto failed = ViewRecorder::Of(view_.Take(), WM_MKDIR);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].status, 0);
  EXPECT_EQ(failed[0].text, L"");
  EXPECT_EQ(cache_->Shown(), Texts{made + L":made"});
}

// A copy into the shown folder: a half whose rows in Cache.db do not match the new ids
// answers -10101 and writes nothing; the other half is written below the target (its Path
// the target's) and shown.
TEST_F(EditResultTest, CopyWithMissingRowGivesMismatch) {
  const std::wstring d1 = MakeFolder(homeId_, L"d1");
  const std::wstring d2 = MakeFolder(homeId_, L"d2");
  const std::wstring f1 = PutFile(homeId_, "f1.txt");
  CacheItemList children;
  children.push_back(FolderBelow(*home_, d1, L"d1"));
  children.push_back(FileIn(*home_, f1, L"f1.txt"));
  ShowHome(children);  // d2 has no row
  tagCopyContentCatalogParam request;
  request.catalogInfoList = {d1, d2};
  request.contentInfoList = {f1};
  request.newCatalogID = homeId_;
  ASSERT_EQ(cache_->copy(homeId_, request), 0);
  ASSERT_TRUE(cache_->Settle());
  const auto notes = view_.Take();
  const auto answers = ViewRecorder::Of(notes, WM_COPY_DIR);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, kCopyMismatch);
  const std::wstring copiedFile = answers[0].text;
  ASSERT_FALSE(copiedFile.empty());
  EXPECT_EQ(copiedFile.find(L','), std::wstring::npos);
  EXPECT_EQ(ViewRecorder::Of(notes, WM_CACHE_FOLDER_CHANGED).size(), 1u);
  const auto row = cache_->FileRow(copiedFile);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Name, L"f1 (1).txt");
  EXPECT_EQ(row->ParentId, homeId_);
  EXPECT_EQ(cache_->Shown().size(), 3u);
}

// Copying into a folder that is neither shown nor among the shown items is refused at once.
TEST_F(EditResultTest, CopyIntoUnknownFolderIsRefused) {
  ShowHome({});
  tagCopyContentCatalogParam request;
  request.contentInfoList = {L"f"};
  EXPECT_EQ(cache_->copy(L"elsewhere", request), -1);
  ASSERT_TRUE(cache_->Settle());
  EXPECT_TRUE(view_.Take().empty());
}

// A delete answered 200000409 still removes the items locally (the files' rows at once, the
// folders' from the view) and passes the code on to the reply window.
TEST_F(EditResultTest, DeleteAnsweredAsAlreadyDeleted) {
  const std::wstring d1 = MakeFolder(homeId_, L"d1");
  const std::wstring f1 = PutFile(homeId_, "f1.txt");
  const std::wstring f2 = PutFile(homeId_, "f2.txt");
  CacheItemList children;
  children.push_back(FolderBelow(*home_, d1, L"d1"));
  children.push_back(FileIn(*home_, f1, L"f1.txt"));
  children.push_back(FileIn(*home_, f2, L"f2.txt"));
  ShowHome(children);
  ViewRecorder reply;
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Code("/lumoraApp/devapp/ICatalog", kDeletedAlready)));
  MgtVirDirInfoReq request;
  request.catalogIDList = {d1};
  request.contentIDList = {f1};
  ASSERT_EQ(cache_->deleteFile(request, reply.Handle()), 0);
  ASSERT_TRUE(cache_->Settle());
  const auto answers = ViewRecorder::Of(reply.Take(), WM_DELETE_FILE);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, kDeletedAlready);
  EXPECT_EQ(Kinds(view_.Take()), (std::vector<int>{0, 2}));
  EXPECT_EQ(cache_->Shown(), Texts{f2 + L":f2.txt"});
  EXPECT_FALSE(cache_->FileRow(f1));
  EXPECT_TRUE(cache_->FileRow(f2));
}

// A move out of the shown folder removes the items from the view; the moved folder's row and
// every row below it follow it (Path and NamePath), and WM_MOVEEX lists the moved ids.
TEST_F(EditResultTest, MoveRewritesPathsBelow) {
  const std::wstring target = MakeFolder(homeId_, L"target");
  const std::wstring a = MakeFolder(homeId_, L"a");
  const std::wstring f = PutFile(homeId_, "f.txt");
  auto targetRow = FolderBelow(*home_, target, L"target");
  auto aRow = FolderBelow(*home_, a, L"a");
  CacheItemList children;
  children.push_back(targetRow->Copy());
  children.push_back(aRow->Copy());
  children.push_back(FileIn(*home_, f, L"f.txt"));
  ShowHome(children);
  CacheItemList below;
  auto b = FolderBelow(*aRow, L"b-id", L"b");
  below.push_back(FileIn(*b, L"deep-file", L"deep.txt"));
  below.push_back(std::move(b));
  below.push_back(FileIn(*aRow, L"a-file", L"in-a.txt"));
  cache_->Store(below);

  tagMoveContentCatalogParam request;
  request.catalogInfoList = {a};
  request.contentInfoList = {f};
  request.newCatalogID = target;
  ASSERT_EQ(cache_->move(request, {targetRow->NamePath, targetRow->Path, {L"a"}}), 0);
  ASSERT_TRUE(cache_->Settle());
  const auto notes = view_.Take();
  const auto answers = ViewRecorder::Of(notes, WM_MOVEEX);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 0);
  EXPECT_EQ(answers[0].text, a + L"," + f);
  EXPECT_EQ(cache_->Shown(), Texts{target + L":target"});
  const std::wstring newPath = targetRow->Path + L"/" + a;
  const auto moved = cache_->FolderRow(a);
  EXPECT_EQ(moved->ParentId, target);
  EXPECT_EQ(moved->Path, newPath);
  EXPECT_EQ(moved->NamePath, L"root\\home\\target\\a");
  EXPECT_EQ(cache_->FolderRow(L"b-id")->Path, newPath + L"/b-id");
  EXPECT_EQ(cache_->FolderRow(L"b-id")->NamePath, L"root\\home\\target\\a\\b");
  EXPECT_EQ(cache_->FileRow(L"deep-file")->NamePath, L"root\\home\\target\\a\\b");
  EXPECT_EQ(cache_->FileRow(L"a-file")->NamePath, L"root\\home\\target\\a");
  EXPECT_EQ(cache_->FileRow(f)->ParentId, target);
  EXPECT_EQ(cache_->FileRow(f)->NamePath, L"root\\home\\target");
}

// A new share link sets bit 0 of each row's ShareType and keeps its other bits; the answer
// goes to the request's window with the links in the request.
TEST_F(EditResultTest, ShareLinkSetsBitPerRow) {
  struct Case {
    short before;
    short after;
  } cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 3}};
  CacheItemList children;
  std::vector<std::wstring> ids;
  for (const Case& c : cases) {
    auto file = FileIn(*home_, PutFile(homeId_, "s" + std::to_string(c.before) + ".txt"), L"s.txt");
    file->ShareType = c.before;
    ids.push_back(file->Id);
    children.push_back(std::move(file));
  }
  ShowHome(children);
  ViewRecorder reply;
  OutLinkRequest request;
  request.replyWindow = reply.Handle();
  request.replyMessage = 0x0600;
  ASSERT_EQ(cache_->CreateOutLink(&request, ids, {}), 0);
  ASSERT_TRUE(cache_->Settle());
  const auto answers = ViewRecorder::Of(reply.Take(), 0x0600);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 0);
  EXPECT_EQ(request.links.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(cache_->FileRow(ids[i])->ShareType, cases[i].after) << i;
}

}  // namespace
