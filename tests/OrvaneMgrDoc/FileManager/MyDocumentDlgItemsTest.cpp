#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "DocWindowFixture.h"
#include "ErrorTexts/ErrorBox.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/MyDocumentDlg.h"
#include "mfcctrl/DragDrop/DropRecords.h"
#include "mfcctrl/Tips/RenameBoxRules.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/Text.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/ui/WindowApi.h"

// The item operations, called as the tool bar, menus and view commands call them.
class DocItemsProbe {
 public:
  // Holds a plain reference, so a probe must not outlive the page. The fixture's Probe() makes a
  // new one for each call.
  explicit DocItemsProbe(CMyDocumentDlg& page) : page_(page) {}
  // Fixes the flags at 2 and 0x10, the values the first box test expects to find unchanged in the
  // request.
  int AskUser(const std::wstring& text) { return page_.AskUser(text, 2, 0x10); }
  void ShowError(int code, const std::wstring& text) { page_.ShowError(code, text); }
  void Open() { page_.OpenSelected(); }
  void Download() { page_.DownloadSelected(false); }
  void Upload() { page_.UploadFromPicker(); }
  void UploadToRoot(const std::vector<std::wstring>& paths) { page_.UploadToRoot(paths); }
  void NewFolder() { page_.NewFolder(); }
  void StartRename() { page_.StartRename(); }
  void Delete() { page_.DeleteSelected(); }
  void CancelTasks() { page_.OnCancelTask(); }
  void Share() { page_.ShareSelected(); }
  void ShareByLink() { page_.ShareSelectedByLink(); }
  void ShowShareDialog(const CacheItem& item) { page_.ShowShareDialog(item); }
  void ShowPhotoView(plat::WPARAM record, plat::LPARAM list) { page_.ShowPhotoView(record, list); }

 private:
  CMyDocumentDlg& page_;
};

namespace dlg_items {

using namespace docwindow;

// The page must know these two folders by id: the delete test gives both the name 手机 and still
// expects a refusal, so the names used elsewhere cannot be what is matched. Rename, delete and
// move each have a test that they are left alone.
const std::wstring kPhoneVideos = L"00019700101000000044";
const std::wstring kPhonePictures = L"00019700101000000043";

// Fixture that opens the page for every test and adds short ways to fill the view, post results
// and read back the boxes.
class DocItemsTest : public DocWindowTest {
 protected:
  void SetUp() override {
    DocWindowTest::SetUp();
    Open();
    view = views.view;
    ASSERT_NE(view, nullptr);
  }

  DocItemsProbe Probe() { return DocItemsProbe(*dlg); }
  plat::HWND Page() const { return dlg->GetSafeHwnd(); }
  // Adds a file under the root, selected unless told otherwise, and returns it so that a test can
  // set further fields. In the tests below `media` 1 is opened as a picture, 2 as audio, 3 as
  // video, and 7 is handled as a list item. State 0 is idle, while values such as 102, 150, 201
  // and 250 make the page treat the item as in transfer.
  CacheItem& File(const std::wstring& id, const std::wstring& name, short media = 0, int state = 0, bool select = true) {
    CacheItem& item = view->Add(kCacheItemFile, id, name, select);
    item.Style = media;
    item.State = state;
    item.ParentId = kRoot;
    return item;
  }
  CacheItem& Folder(const std::wstring& id, const std::wstring& name, bool select = true) {
    CacheItem& item = view->Add(kCacheItemFolder, id, name, select);
    item.ParentId = kRoot;
    return item;
  }
  std::vector<std::wstring> BoxTexts() const {
    std::vector<std::wstring> texts;
    for (const ErrorBoxRequest& request : boxes.requests) texts.push_back(request.text);
    return texts;
  }
  // Searches the whole log, so it tells that a call happened but not when. Tests that care about
  // order look at views.calls.back() instead.
  bool Called(const std::wstring& call) const {
    return std::find(views.calls.begin(), views.calls.end(), call) != views.calls.end();
  }
  // What the cache posts: the result code and its heap record, handled once pumped.
  template <class T>
  void PostResult(plat::UINT message, int code, T* record) {
    // The record must come from `new`, because the deleter handed over with it is a `delete` for
    // T; callers give it up with release() and must not touch it afterwards. A null record is
    // fine, but T must then be written out, since it cannot be deduced from nullptr. Pumping
    // before returning lets the test check the outcome on its next line.
    plat::PostOwnedMessage(Page(), message, static_cast<plat::WPARAM>(code), reinterpret_cast<plat::LPARAM>(record),
                           record, [](void* p) { delete static_cast<T*>(p); });
    drawntest::PumpPosted();
  }
  void PostMkDir(int code, const std::wstring& id) {
    // The trailing () zeroes the buffer. std::wstring::copy writes no terminator, so copying at
    // most kMkdirIdChars - 1 characters leaves the last one as the closing null, even for an id
    // that is too long.
    auto* buffer = new wchar_t[kMkdirIdChars]();
    id.copy(buffer, kMkdirIdChars - 1);
    // The buffer is an array and needs delete[], which is why PostResult with its plain delete
    // cannot be used here.
    plat::PostOwnedMessage(Page(), WM_MKDIR, static_cast<plat::WPARAM>(code), reinterpret_cast<plat::LPARAM>(buffer),
                           buffer, [](void* p) { delete[] static_cast<wchar_t*>(p); });
    drawntest::PumpPosted();
  }
  // The name is put into the view first, where the page is to read it, as the message itself
  // carries nothing. SendMessage returns the handler's own answer: 1 when the rename was sent on,
  // 0 when it was refused.
  plat::LRESULT RenameCommitted(const std::wstring& name) {
    view->committedName = name;
    return plat::SendMessage(Page(), WM_RENAME_COMMITTED, 0, 0);
  }
  void Move(const MoveItemList& items, const ViewFolderRecord& target) {
    // Passing addresses of the caller's objects works because SendMessage comes back after the
    // message has been handled. A posted message would need heap copies, as in PostResult.
    plat::SendMessage(Page(), WM_DOC_MOVE_ITEMS, reinterpret_cast<plat::WPARAM>(&items),
                      reinterpret_cast<plat::LPARAM>(&target));
  }

  // Borrowed from `views` in SetUp; the fixture does not delete it.
  FakeView* view = nullptr;
};

// ---- Boxes

TEST_F(DocItemsTest, AskUserShowsTheModulesBoxAndHoldsTheBusyFlag) {
  boxes.answer = 1;
  // Starts the test in the middle of a drag, so that the check further down can see the page end
  // it.
  view->dragging = true;
  EXPECT_EQ(Probe().AskUser(L"确定？"), 1);
  ASSERT_EQ(boxes.requests.size(), 1u);
  const ErrorBoxRequest& box = boxes.requests[0];
  EXPECT_EQ(box.caption, L"Tessaly管家");
  EXPECT_EQ(box.text, L"确定？");
  EXPECT_EQ(box.buttonFlags, 2u);
  EXPECT_EQ(box.iconFlags, 0x10u);
  EXPECT_EQ(box.parent, Page());
  EXPECT_TRUE(box.checkText.empty());
  EXPECT_EQ(box.autoCloseMs, 0u);
  // The flag has to be down again once the box has closed: the next test shows that AskUser
  // answers -1 while it is set.
  EXPECT_FALSE(boxes.shown);
  EXPECT_FALSE(view->dragging);  // the own drag ended first
  EXPECT_EQ(views.calls.back(), L"Focus");
}

// Each obstacle is set up and removed on its own, so every -1 has a single cause. The last call
// goes through, which shows that none of the refusals left the page blocked.
TEST_F(DocItemsTest, AskUserShowsNothingWhileAnotherBoxOrAMenuIsOpenOrTheWindowIsDisabled) {
  boxes.shown = true;
  EXPECT_EQ(Probe().AskUser(L"a"), -1);
  boxes.shown = false;

  plat::ui::EnableWindow(Page(), plat::FALSE);
  EXPECT_EQ(Probe().AskUser(L"b"), -1);
  plat::ui::EnableWindow(Page(), plat::TRUE);

  plat::skin::IDUIMenu* menu = dlg->Menus()[DocMenu::Blank]->AsMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->Popup(Page(), 10, 10));
  EXPECT_EQ(Probe().AskUser(L"c"), -1);
  menu->Close();
  EXPECT_TRUE(boxes.requests.empty());

  EXPECT_EQ(Probe().AskUser(L"d"), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"d"});
}

TEST_F(DocItemsTest, ShowErrorGoesOverThePhotoPreviewWhileItIsOpen) {
  // With code 0 the given text is shown as it is; further down, code 9000 with an empty text takes
  // its words from the content error table.
  Probe().ShowError(0, L"出错了");
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, L"出错了");
  EXPECT_EQ(boxes.requests[0].parent, parent.GetSafeHwnd());

  // An arbitrary value used as a handle: it is merely compared with the box's parent, so no real
  // window is needed.
  const plat::HWND preview = reinterpret_cast<plat::HWND>(0x1234);
  dialogs.photoWindow = preview;
  // Runs while ShowPhotoView is still inside the preview, the one moment when an error box should
  // get the preview as its parent.
  dialogs.whileOpen = [&] { Probe().ShowError(9000, L""); };
  PhotoViewRequest request{0, L"/t/", L"", L""};
  std::vector<CacheItem*> items;
  Probe().ShowPhotoView(reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&items));
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[1].parent, preview);
  EXPECT_EQ(boxes.requests[1].text, GetContentErrorText(9000));

  // ShowPhotoView has returned, so the next error must go back to the main window. This fails if
  // the page keeps the preview's handle after it closes.
  dialogs.whileOpen = nullptr;
  Probe().ShowError(0, L"again");
  EXPECT_EQ(boxes.requests.back().parent, parent.GetSafeHwnd());
}

// ---- Open

TEST_F(DocItemsTest, OpenPictureAsksTheHostForThePreview) {
  // Put before the picture and left unselected, so the expected index is 1 and not 0. The list has
  // two entries, hence the index counts all items of the view and not just pictures.
  File(L"a", L"a.txt", 0, 0, false);
  File(L"p", L"p.jpg", 1);
  PhotoViewRequest seen;
  std::size_t listed = 0;
  // The request is copied and the list counted during the call, because both are reached through
  // pointers that need not stay valid after the host has answered.
  host.answer = [&](int code, plat::WPARAM w, plat::LPARAM l) {
    if (code == kHostPhotoView) {
      seen = *reinterpret_cast<const PhotoViewRequest*>(w);
      listed = reinterpret_cast<const std::vector<CacheItem*>*>(l)->size();
    }
    return 0;
  };
  Probe().Open();
  EXPECT_EQ(seen.index, 1);
  EXPECT_EQ(seen.thumbnailDir, L"/thumbs/");
  EXPECT_EQ(listed, 2u);
}

TEST_F(DocItemsTest, OpenPlaysMediaDownloadsFilesAndSkipsTransfersAndTemporaryIds) {
  // The cast is right only for an item made as kCacheItemFile, which File() does; a folder must
  // not be cast this way.
  auto& video = static_cast<CacheFile&>(File(L"v", L"v.mp4", 3));
  video.Digest = L"D";
  // 5,000,000,000 does not fit into 32 bits, so the size check below also catches a narrowing on
  // the way to the player.
  video.ContentSize = 5e9;
  video.ShareType = 2;
  Probe().Open();
  ASSERT_EQ(dialogs.videos.size(), 1u);
  const VideoPlayRequest& played = dialogs.videos[0];
  EXPECT_EQ(played.parentId, kRoot);
  EXPECT_EQ(played.id, L"v");
  // The path is built from ids and not names: parent id, a slash and `v`, although the file is
  // called v.mp4.
  EXPECT_EQ(played.cloudPath, kRoot + L"/v");
  EXPECT_EQ(played.shared, 1);
  EXPECT_EQ(played.digest, L"D");
  EXPECT_EQ(played.size, 5000000000LL);

  struct Case {
    const char* name;
    short media;
    int state;
    std::wstring id;
    bool player;
    std::vector<std::wstring> dialogCalls;
    std::vector<std::wstring> viewRequests;
  };
  // Rows with neither a dialog call nor a view request expect opening to do nothing: audio when
  // there is no player, a file in state 250, and an id with the VID_ prefix. An ordinary idle file
  // is requested as DownloadOpen.
  const Case cases[] = {
      {"audio", 2, 0, L"m", true, {L"PlayMedia m"}, {}},
      {"audio without a player", 2, 0, L"m", false, {}, {}},
      {"other file", 0, 0, L"f", true, {}, {L"DownloadOpen"}},
      {"file in transfer", 0, 250, L"f", true, {}, {}},
      {"temporary id", 0, 0, L"VID_1", true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening needs a single selected item, so the previous row's item has to go, and its
    // recordings with it.
    view->items.clear(), view->selected.clear(), view->requests.clear(), dialogs.calls.clear();
    dialogs.mediaPlayer = c.player;
    File(c.id, L"x", c.media, c.state);
    Probe().Open();
    EXPECT_EQ(dialogs.calls, c.dialogCalls);
    std::vector<std::wstring> made;
    for (const auto& request : view->requests) made.push_back(request.what);
    EXPECT_EQ(made, c.viewRequests);
  }
}

TEST_F(DocItemsTest, OpenFolderRemembersItInTheAddressBar) {
  Folder(L"F1", L"照片");
  Probe().Open();
  std::vector<std::wstring> below;
  // The folder is found below kRoot because the Folder() helper gives it that parent.
  dlg->AddressBar().CollectSubFolders(kRoot, below);
  EXPECT_EQ(below, std::vector<std::wstring>{L"F1"});
}

// With two files selected, neither the view nor the host may be asked for anything.
TEST_F(DocItemsTest, OpenNeedsExactlyOneItem) {
  File(L"a", L"a.txt");
  File(L"b", L"b.txt");
  Probe().Open();
  EXPECT_TRUE(view->requests.empty());
  EXPECT_TRUE(host.codes.empty());
}

// ---- Download and upload

TEST_F(DocItemsTest, DownloadOfAnItemInTransferOnlyTellsTheUser) {
  File(L"a", L"a.txt");
  // State 150 on this one file holds back the whole download, so the idle a.txt is not requested
  // either.
  File(L"b", L"b.txt", 0, 150);
  Probe().Download();
  EXPECT_TRUE(view->requests.empty());
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"该文件已经加入上传下载列表"});
  EXPECT_EQ(boxes.requests[0].buttonFlags, 1u);
  EXPECT_EQ(boxes.requests[0].iconFlags, 0x20u);

  // The file stays in the folder and merely leaves the selection. That is enough for a.txt to be
  // requested, so what counts is the selection.
  view->selected.erase(L"b");
  Probe().Download();
  ASSERT_EQ(view->requests.size(), 1u);
  EXPECT_EQ(view->requests[0].what, L"Download");
  EXPECT_EQ(view->requests[0].paths, std::vector<std::wstring>{L"a"});
}

TEST_F(DocItemsTest, UploadTakesThePickedPathsIntoTheShownFolder) {
  view->folderId = L"F9";
  // The empty path in the middle must be dropped: three picked entries give two uploaded paths.
  host.picked = {L"/home/u/a.txt", L"", L"/home/u/dir"};
  Probe().Upload();
  EXPECT_EQ(host.pickerRuns, 1);
  ASSERT_EQ(view->requests.size(), 1u);
  EXPECT_EQ(view->requests[0].what, L"Upload");
  EXPECT_EQ(view->requests[0].id, L"F9");
  EXPECT_EQ(view->requests[0].name, L"1");
  EXPECT_EQ(view->requests[0].paths, (std::vector<std::wstring>{L"/home/u/a.txt", L"/home/u/dir"}));

  // A picker that is not confirmed still counts as a run, which explains the total of 2 at the
  // end, but it adds no request.
  host.pickerConfirms = false;
  Probe().Upload();
  EXPECT_EQ(view->requests.size(), 1u);

  view->ready = false;
  Probe().Upload();
  EXPECT_EQ(host.pickerRuns, 2);  // not opened while the data is not ready
}

TEST_F(DocItemsTest, UploadToRootUsesTheRootFolder) {
  // An empty list must not turn into an upload request without paths.
  Probe().UploadToRoot({});
  EXPECT_TRUE(view->requests.empty());
  Probe().UploadToRoot({L"/tmp/x"});
  ASSERT_EQ(view->requests.size(), 1u);
  EXPECT_EQ(view->requests[0].id, kRoot);
  EXPECT_EQ(view->requests[0].paths, std::vector<std::wstring>{L"/tmp/x"});
}

// ---- New folder

TEST_F(DocItemsTest, NewFolderWaitsForItsResultThenRenamesTheNewFolder) {
  view->folderId = L"F9";
  view->folderPath = L"root/F9";
  Probe().NewFolder();
  ASSERT_EQ(view->requests.size(), 1u);
  EXPECT_EQ(view->requests[0].what, L"NewFolder");
  EXPECT_EQ(view->requests[0].id, L"F9");
  EXPECT_EQ(view->requests[0].name, L"新建文件夹");
  EXPECT_EQ(view->requests[0].path, L"root/F9");
  EXPECT_FALSE(dlg->Controls().IsEnabled(DocCtrl::NewFolder));

  // The button stays locked until WM_MKDIR brings the result, so this call adds no second request.
  Probe().NewFolder();  // the first is still being created
  EXPECT_EQ(view->requests.size(), 1u);

  // The folder has to be in the view before its result arrives, because the page then selects it
  // and begins the rename by its id. It is added unselected, so the selection checked below can
  // come from nowhere but the result.
  Folder(L"NEW", L"新建文件夹", false);
  PostMkDir(0, L"NEW");
  EXPECT_EQ(view->selected, std::set<std::wstring>{L"NEW"});
  EXPECT_EQ(view->renameBegun, std::vector<std::wstring>{L"NEW"});
  EXPECT_TRUE(boxes.requests.empty());

  Probe().NewFolder();
  EXPECT_EQ(view->requests.size(), 2u);
}

TEST_F(DocItemsTest, NewFolderFailureShowsTheErrorAndAllowsAnother) {
  Probe().NewFolder();
  // A failed creation has no id to rename. It must still lift the lock, or no folder could be
  // created again.
  PostMkDir(9000, L"");
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{GetContentErrorText(9000)});
  EXPECT_TRUE(view->renameBegun.empty());
  Probe().NewFolder();
  EXPECT_EQ(view->requests.size(), 2u);
}

TEST_F(DocItemsTest, NewFolderRefusedByTheViewDoesNotLockTheButton) {
  // The view refuses the request at once, so no WM_MKDIR will follow to unlock the button; the
  // page must leave it enabled by itself. The refused request is recorded all the same, hence 2 at
  // the end.
  view->answer = -1;
  Probe().NewFolder();
  EXPECT_TRUE(dlg->Controls().IsEnabled(DocCtrl::NewFolder));
  view->answer = 0;
  Probe().NewFolder();
  EXPECT_EQ(view->requests.size(), 2u);
}

// ---- Rename

TEST_F(DocItemsTest, StartRenameRefusesPhoneFoldersTransfersAndShareLinks) {
  Folder(kPhoneVideos, L"手机视频");
  Probe().StartRename();
  view->items.clear(), view->selected.clear();
  File(L"t", L"t.txt", 0, 201);
  Probe().StartRename();
  view->items.clear(), view->selected.clear();
  File(L"a", L"a.txt");
  view->kind = 5;
  Probe().StartRename();
  EXPECT_TRUE(view->renameBegun.empty());
  view->kind = 0;
  Probe().StartRename();
  EXPECT_EQ(view->renameBegun, std::vector<std::wstring>{L"a"});
}

TEST_F(DocItemsTest, RenameCommitSendsOnlyANewFreeSendableName) {
  File(L"a", L"a.txt");
  File(L"b", L"b.txt", 0, 0, false);
  view->selected = {L"a"};
  Probe().StartRename();
  struct Case {
    const char* name;
    std::wstring newName;
    plat::LRESULT result;
    bool sent;
    bool notice;
  };
  // A sibling's name is the one refusal that tells the user why. The unchanged name, the empty one
  // and the two dot names end with 0 and no box.
  const Case cases[] = {
      {"same name", L"a.txt", 0, false, false}, {"sibling's name", L"b.txt", 0, false, true},
      {"empty", L"", 0, false, false},          {"dot", L".", 0, false, false},
      {"dot dot", L"..", 0, false, false},      {"new name", L"c.txt", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->requests.clear(), boxes.requests.clear();
    EXPECT_EQ(RenameCommitted(c.newName), c.result);
    EXPECT_EQ(view->requests.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(BoxTexts(), c.notice ? std::vector<std::wstring>{L"已存在相同名称，请重命名！"} : std::vector<std::wstring>{});
  }
  // Even the accepted commit does no more than send a request: the item keeps its old name here.
  EXPECT_EQ(view->FindItem(L"a")->Name, L"a.txt");
}

TEST_F(DocItemsTest, RenameCommitIsRefusedWhileNotReadyOrForAGoneItem) {
  File(L"a", L"a.txt");
  Probe().StartRename();
  // The same commit is refused for two separate reasons: first the data is not ready, then it is
  // ready but the item being renamed has left the view.
  view->ready = false;
  EXPECT_EQ(RenameCommitted(L"x"), 0);
  view->ready = true;
  view->items.clear();
  EXPECT_EQ(RenameCommitted(L"x"), 0);
  EXPECT_TRUE(view->requests.empty());
}

TEST_F(DocItemsTest, RenameCommitEnablesTheNewFolderButtonAgain) {
  Probe().NewFolder();
  ASSERT_FALSE(dlg->Controls().IsEnabled(DocCtrl::NewFolder));
  // No rename was begun and no WM_MKDIR has come, yet the commit must still give the button back.
  RenameCommitted(L"x");
  EXPECT_TRUE(dlg->Controls().IsEnabled(DocCtrl::NewFolder));
}

TEST_F(DocItemsTest, RenameResultsRememberTheFolderOrShowTheError) {
  auto renamed = NewCacheItem(kCacheItemFolder);
  renamed->Id = L"F2", renamed->ParentId = kRoot, renamed->Name = L"新名字";
  // Code 0 with a record: the renamed folder is remembered below its ParentId, as opening a folder
  // does.
  PostResult(WM_UPDATE_CATALOG, 0, renamed.release());
  std::vector<std::wstring> below;
  dlg->AddressBar().CollectSubFolders(kRoot, below);
  EXPECT_EQ(below, std::vector<std::wstring>{L"F2"});

  // Success without a record must be accepted quietly. Code 200000400 is also silent for a rename,
  // although the same code after a delete has a text of its own.
  PostResult<CacheItem>(WM_UPDATE_CONTENT, 0, nullptr);
  PostResult(WM_UPDATE_CATALOG, 200000400, NewCacheItem(kCacheItemFolder).release());
  EXPECT_TRUE(boxes.requests.empty());
  PostResult<CacheItem>(WM_UPDATE_CONTENT, 9000, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{GetContentErrorText(9000)});
}

// ---- Delete

TEST_F(DocItemsTest, DeleteAsksThenSplitsFilesFoldersAndListItems) {
  File(L"f", L"f.txt");
  Folder(L"d", L"dir");
  // The VID_ id appears in neither list of the delete request, though the item is selected with
  // the others.
  File(L"VID_1", L"temp");
  Probe().Delete();
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"确定要删除选择的内容吗？"});
  EXPECT_EQ(boxes.requests[0].buttonFlags, 2u);
  ASSERT_EQ(cache.deletes.size(), 1u);
  EXPECT_EQ(cache.deletes[0].fileIds, std::vector<std::wstring>{L"f"});
  EXPECT_EQ(cache.deletes[0].folderIds, std::vector<std::wstring>{L"d"});

  // One item of style 7 sends the whole deletion down the list route: f.txt, which went through
  // `deletes` before, now travels in the same `listDeletes` request.
  File(L"l", L"list", 7);
  Probe().Delete();
  ASSERT_EQ(cache.listDeletes.size(), 1u);
  ASSERT_EQ(cache.listDeletes[0].listItems.size(), 1u);
  EXPECT_EQ(cache.listDeletes[0].listItems[0].id, L"l");
  EXPECT_EQ(cache.listDeletes[0].fileIds, std::vector<std::wstring>{L"f"});

  // Any answer but 1 would do to decline; with 2 the total stays at the one plain and the one list
  // deletion made above.
  boxes.answer = 2;
  Probe().Delete();
  EXPECT_EQ(cache.deletes.size() + cache.listDeletes.size(), 2u);
}

TEST_F(DocItemsTest, DeleteStopsSilentlyAtPhoneFoldersAndTransfers) {
  // Every round also selects an idle file, so a single stopper must hold back everything. "T"
  // stands for a file in state 102, the other two for the phone folders.
  for (const std::wstring& stopper : {kPhoneVideos, kPhonePictures, std::wstring(L"T")}) {
    SCOPED_TRACE(plat::ToUtf8(stopper));
    view->items.clear(), view->selected.clear();
    File(L"f", L"f.txt");
    if (stopper == L"T") {
      File(L"T", L"t.txt", 0, 102);
    } else {
      Folder(stopper, L"手机");
    }
    Probe().Delete();
  }
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_TRUE(cache.deletes.empty());
}

TEST_F(DocItemsTest, DeleteTakesAtMost200Items) {
  // One more than allowed. The limit is checked before the question, so its notice is the only
  // box; taking f0 out leaves exactly 200, which passes.
  for (int i = 0; i < 201; ++i) File(L"f" + std::to_wstring(i), L"n" + std::to_wstring(i));
  Probe().Delete();
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"最多只能选取200个哦，减一点再试一试吧"});
  EXPECT_TRUE(cache.deletes.empty());

  boxes.requests.clear();
  view->selected.erase(L"f0");
  Probe().Delete();
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"确定要删除选择的内容吗？"});
  ASSERT_EQ(cache.deletes.size(), 1u);
  EXPECT_EQ(cache.deletes[0].fileIds.size(), 200u);
}

TEST_F(DocItemsTest, DeleteWithNothingSelectedAsksNothing) {
  Probe().Delete();
  EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(DocItemsTest, DeleteResults) {
  File(L"f", L"f.txt");
  PostResult<int>(WM_DELETE_FILE, 0, nullptr);
  EXPECT_TRUE(view->selected.empty());
  EXPECT_TRUE(boxes.requests.empty());
  // This code has its own wording after a delete, while 9000 takes the general content error text.
  PostResult<int>(WM_DELETE_FILE, 200000400, nullptr);
  PostResult<int>(WM_DELETE_FILE, 9000, nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"超过系统限制，请减一点再试试", GetContentErrorText(9000)}));
}

// ---- Move and copy

MoveItemRecord Moved(const std::wstring& id, const std::wstring& name, int isFile = 0, int style = 0) {
  // By default the record describes a folder. Tests pass isFile 1 for a file and style 7 for a
  // list item.
  MoveItemRecord record;
  record.id = id, record.name = name, record.isFile = isFile, record.style = style;
  return record;
}

TEST_F(DocItemsTest, MoveLeavesPhoneFoldersOutAndNamesThem) {
  // The fields are id, name, path of names and path of ids; the checks on the move request below
  // show where each one ends up.
  const ViewFolderRecord target{L"T", L"目标", L"我的/目标", kRoot + L"/T"};
  // With nothing left to move, the notice names no folder and no request is made.
  Move({Moved(kPhoneVideos, L"手机视频"), Moved(kPhonePictures, L"手机图片")}, target);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"系统文件夹不支持移动"});
  EXPECT_TRUE(cache.moves.empty());

  boxes.requests.clear();
  // Here two ordinary items remain, so the move goes ahead without the phone folders. The notice
  // joins their names with 、 in the order in which they were given, though other items lie between
  // them.
  Move({Moved(kPhoneVideos, L"手机视频"), Moved(L"d", L"dir"), Moved(L"f", L"f.txt", 1), Moved(kPhonePictures, L"手机图片")},
       target);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"系统文件夹手机视频、手机图片不支持移动"});
  ASSERT_EQ(cache.moves.size(), 1u);
  const DocMoveRequest& move = cache.moves[0];
  EXPECT_EQ(move.targetId, L"T");
  EXPECT_EQ(move.targetPath, kRoot + L"/T");
  EXPECT_EQ(move.targetNamePath, L"我的/目标");
  EXPECT_EQ(move.folderIds, std::vector<std::wstring>{L"d"});
  EXPECT_EQ(move.folderNames, std::vector<std::wstring>{L"dir"});
  EXPECT_EQ(move.fileIds, std::vector<std::wstring>{L"f"});
}

TEST_F(DocItemsTest, MoveStopsOnItsTargetAndOnTransfers) {
  const ViewFolderRecord target{L"d", L"dir", L"", L""};
  // The target is among the moved items, and that stops the entire move, f.txt included.
  Move({Moved(L"f", L"f.txt", 1), Moved(L"d", L"dir")}, target);
  // Moved() sets no state, so the refusal has to come from looking up `t` in the view, where it is
  // in state 250.
  File(L"t", L"t.txt", 0, 250, false);
  Move({Moved(L"f", L"f.txt", 1), Moved(L"t", L"t.txt", 1)}, ViewFolderRecord{L"X", L"", L"", L""});
  EXPECT_TRUE(cache.moves.empty());
  EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(DocItemsTest, MoveOfListItemsGoesThroughTheViewData) {
  // A list item is recognised by its style even with isFile 0, so it must not show up among the
  // folder ids. VID_2 is dropped, and the ordinary file goes along in the same MoveList request.
  Move({Moved(L"l", L"list", 0, 7), Moved(L"VID_2", L"temp"), Moved(L"f", L"f.txt", 1)},
       ViewFolderRecord{L"X", L"", L"", L""});
  EXPECT_TRUE(cache.moves.empty());
  ASSERT_EQ(view->requests.size(), 1u);
  EXPECT_EQ(view->requests[0].what, L"MoveList");
  const DocMoveRequest& move = view->requests[0].move;
  ASSERT_EQ(move.listItems.size(), 1u);
  EXPECT_EQ(move.listItems[0].name, L"list");
  EXPECT_EQ(move.fileIds, std::vector<std::wstring>{L"f"});
  EXPECT_TRUE(move.folderIds.empty());
}

TEST_F(DocItemsTest, MoveAndCopyResultsSelectTheIdsAndReportAllButQuietCodes) {
  File(L"a", L"a.txt");
  File(L"b", L"b.txt", 0, 0, false);
  PostResult(WM_MOVEEX, 0, new std::vector<std::wstring>{L"b"});
  EXPECT_EQ(view->selected, std::set<std::wstring>{L"b"});
  // 9457 counts as quiet: the returned ids are still selected, but there is no box and no refresh.
  PostResult(WM_MOVEEX, 9457, new std::vector<std::wstring>{L"a"});
  EXPECT_EQ(view->selected, std::set<std::wstring>{L"a"});
  PostResult(WM_COPY_DIR, 9457, new std::vector<std::wstring>{});
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_TRUE(cache.calls.empty());

  PostResult(WM_MOVEEX, 9000, new std::vector<std::wstring>{L"b"});
  // A failure may arrive without a record, so the handler must not rely on one. The two failures
  // together give two boxes but a single refresh.
  PostResult<std::vector<std::wstring>>(WM_COPY_DIR, 9001, nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{GetContentErrorText(9000), GetContentErrorText(9001)}));
  EXPECT_EQ(cache.calls, std::vector<std::wstring>{L"RefreshCurrent"});
}

// ---- Cancel transfers

TEST_F(DocItemsTest, CancelAsksByTheTransferKindsThenCancelsThem) {
  struct Case {
    const char* name;
    std::vector<int> states;
    std::wstring text;
  };
  // The wording depends on the states of the whole selection: 250 and 201 read as downloads, 150
  // as an upload, and an idle 0 beside it changes nothing. A mix, or states such as 101 and 299
  // that match neither kind, gets the neutral question.
  const Case cases[] = {
      {"downloads", {250, 201}, L"下载未完成，确定要取消下载吗？"},
      {"uploads", {150, 0}, L"上传未完成，确定要取消上传吗？"},
      {"both", {150, 250}, L"您确定要取消选择的任务吗？"},
      {"neither", {101, 299}, L"您确定要取消选择的任务吗？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->items.clear(), view->selected.clear(), boxes.requests.clear();
    for (std::size_t i = 0; i < c.states.size(); ++i) File(L"t" + std::to_wstring(i), L"n", 0, c.states[i]);
    // Declining in every round lets the check after the loop prove that no question by itself
    // cancels anything.
    boxes.answer = 2;
    Probe().CancelTasks();
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{c.text});
  }
  EXPECT_TRUE(host.cancelled.empty());

  view->folderId = L"F9";
  view->items.clear(), view->selected.clear();
  File(L"f", L"f.txt", 0, 250);
  Folder(L"d", L"dir").State = 150;
  // Selected but in no transfer, so it must be missing from the cancelled tasks: three items
  // selected, two cancelled.
  File(L"idle", L"idle.txt");
  boxes.answer = 1;
  Probe().CancelTasks();
  ASSERT_EQ(host.cancelled.size(), 2u);
  EXPECT_EQ(host.cancelled[0].id, L"f");
  EXPECT_EQ(host.cancelled[0].folder, 0);
  // Despite its name the field carries the id of the shown folder, F9.
  EXPECT_EQ(host.cancelled[0].localPath, L"F9");
  EXPECT_EQ(host.cancelled[1].id, L"d");
  EXPECT_EQ(host.cancelled[1].folder, 1);
  EXPECT_EQ(host.cancelled[1].name, L"dir");
}

// ---- Share

// The dialog manages the members of an item the cache marks as shared with contacts (share
// state 2 or 3), whatever the listing's other shared field says.
TEST_F(DocItemsTest, ShareManagesTheMembersOfAnItemSharedWithContacts) {
  const struct {
    short shareType;
    short isShared;
    bool managed;
  } cases[] = {{0, 0, false}, {1, 3, false}, {2, 0, true}, {3, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shareType);
    // The previous row's file would otherwise remain selected, and sharing runs for one item only.
    view->ClearSelection();
    CacheItem& file = File(L"f" + std::to_wstring(c.shareType), L"a.txt");
    file.ShareType = c.shareType;
    file.IsShared = c.isShared;
    dialogs.shared.clear();
    Probe().Share();
    ASSERT_EQ(dialogs.shared.size(), 1u);
    EXPECT_EQ(dialogs.shared[0].shared, c.managed);
  }
}

TEST_F(DocItemsTest, ShareRunsTheDialogForOneItemUnlessTheHostIsLocked) {
  CacheItem& folder = Folder(L"d", L"dir");
  folder.ShareType = 3;
  // Checked while the dialog is open, since the view is enabled again by the time Share() returns.
  dialogs.whileOpen = [&] { EXPECT_EQ(views.calls.back(), L"Disable"); };
  Probe().Share();
  ASSERT_EQ(dialogs.shared.size(), 1u);
  EXPECT_EQ(dialogs.calls, std::vector<std::wstring>{L"ShareFile DocShareDUI"});
  EXPECT_EQ(dialogs.shared[0].id, L"d");
  EXPECT_EQ(dialogs.shared[0].parentId, kRoot);
  EXPECT_TRUE(dialogs.shared[0].folder);
  EXPECT_TRUE(dialogs.shared[0].shared);
  EXPECT_TRUE(Called(L"Enable"));
  EXPECT_EQ(views.calls.back(), L"Repaint");

  Probe().ShareByLink();
  EXPECT_EQ(dialogs.calls.back(), L"ShareLink");

  // While the host reports its lock, neither way of sharing may open a dialog, so the count stays
  // at the two made before.
  host.answer = [](int code, plat::WPARAM, plat::LPARAM) { return code == kHostUiLocked ? 1 : 0; };
  Probe().Share();
  Probe().ShareByLink();
  EXPECT_EQ(dialogs.shared.size(), 2u);
  EXPECT_EQ(views.calls.back(), L"Enable");

  host.answer = nullptr;
  File(L"f", L"f.txt");
  Probe().Share();
  EXPECT_EQ(dialogs.shared.size(), 2u);  // two selected
}

TEST_F(DocItemsTest, ShowShareDialogOpensForTheGivenItem) {
  // Left unselected on purpose: the dialog must take the item it is given and not look at the
  // selection.
  CacheItem& file = File(L"f", L"f.txt", 0, 0, false);
  Probe().ShowShareDialog(file);
  ASSERT_EQ(dialogs.shared.size(), 1u);
  EXPECT_EQ(dialogs.shared[0].name, L"f.txt");
  EXPECT_FALSE(dialogs.shared[0].folder);
  EXPECT_EQ(views.calls.back(), L"Repaint");
}

}  // namespace dlg_items
