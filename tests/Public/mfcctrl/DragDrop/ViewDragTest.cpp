#include <QMimeData>
#include <QUrl>

#include "DragDropFixture.h"
#include "mfcctrl/DragDrop/FileListData.h"

namespace dragtest {
namespace {

QMimeData* LocalFiles(const std::vector<std::wstring>& paths) { return FileListData::Make(paths, 1); }

// Dragging items onto one of the view's folders moves them there; onto a file, a "VID_"
// folder or empty space moves nothing. The drag carries one staged file as a copy.
TEST_F(DragDropTest, OwnDropOnAFolderMoves) {
  host.items = {File(L"x"), Folder(L"t"), Folder(L"VID_2")};
  struct Case {
    int x;
    bool moved;
  } cases[] = {{150, true}, {50, false}, {250, false}, {900, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    commands.moves.clear();
    host.selection = {File(L"a"), Folder(L"f")};
    host.onDrag = [&](const QMimeData& data) {
      const auto files = FileListData::LocalFiles(&data);
      ASSERT_EQ(files.size(), 1u);
      EXPECT_EQ(data.data(FileListData::kKdeCut), "0");
      EXPECT_TRUE(dd.Drag().OnDragEnter(c.x, 5));
      EXPECT_TRUE(dd.Drag().OnDrop(&data, true, c.x, 5));
    };
    EXPECT_EQ(dd.Drag().OnDragStart(), 1);
    EXPECT_FALSE(dd.Drag().Dragging());
    ASSERT_EQ(commands.moves.size(), c.moved ? 1u : 0u);
    EXPECT_TRUE(host.uploads.empty());
    if (!c.moved) continue;
    const auto& [items, target] = commands.moves[0];
    EXPECT_EQ(target.id, L"t");
    EXPECT_EQ(target.name, L"name-t");
    EXPECT_EQ(target.path, L"/root/shown/t");
    EXPECT_EQ(target.namePath, L"\\我的文件夹\\Shown\\name-t");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, L"a");
    EXPECT_EQ(items[0].isFile, 1);
    EXPECT_EQ(items[1].isFile, 0);
    EXPECT_TRUE(dd.Drag().Items().key.empty());
  }
}

// A drag of items in a transfer does not start, also when an item carries the cut mark.
TEST_F(DragDropTest, NoDragOfItemsInATransfer) {
  for (int state : {199, 0x10000 | 250}) {
    host.selection = {File(L"a"), File(L"b", state)};
    bool ran = false;
    host.onDrag = [&](const QMimeData&) { ran = true; };
    EXPECT_EQ(dd.Drag().OnDragStart(), 0) << state;
    EXPECT_FALSE(ran);
  }
}

// Where nothing can be dropped (search results, categories) the view's own drag is refused
// too: a drop on a folder among the results moves nothing.
TEST_F(DragDropTest, OwnDragIsRefusedWhereNothingDrops) {
  host.items = {Folder(L"t")};
  host.selection = {File(L"a")};
  host.canDrop = false;
  host.onDrag = [&](const QMimeData& data) {
    EXPECT_FALSE(dd.Drag().OnDragEnter(150, 5));
    EXPECT_FALSE(dd.Drag().OnDrop(&data, true, 150, 5));
  };
  ASSERT_EQ(dd.Drag().OnDragStart(), 1);
  EXPECT_TRUE(commands.moves.empty());
}

// A drag dropped in a local folder: its copy there downloads the items in copy mode and
// the staged files go.
TEST_F(DragDropTest, DragOutDownloads) {
  host.selection = {File(L"a"), Folder(L"f")};
  std::wstring copy;
  host.onDrag = [&](const QMimeData&) { copy = LocalCopy(dd.Drag().Items().key); };
  ASSERT_EQ(dd.Drag().OnDragStart(), 1);
  EXPECT_TRUE(dd.Notice(copy));
  ASSERT_EQ(host.downloads.size(), 1u);
  EXPECT_EQ(host.downloads[0].copy, 1);
  EXPECT_EQ(host.downloads[0].folder, LocalFolder());
  EXPECT_EQ(host.downloads[0].keys, (std::vector<std::wstring>{L"a", L"f"}));
  EXPECT_TRUE(dd.Drag().Items().key.empty());
  EXPECT_EQ(::rmdir(dir.File("staging").c_str()), 0);  // empty again
}

// A cancelled own drag leaves nothing behind: the next drop of local files on the view,
// even one that names the view as its source, is no own drop and uploads into the shown
// folder; staged files among dropped files are never uploaded.
TEST_F(DragDropTest, DropsAfterACancelledDragUpload) {
  host.items = {Folder(L"t")};
  host.selection = {File(L"a")};
  host.onDrag = [](const QMimeData&) {};
  ASSERT_EQ(dd.Drag().OnDragStart(), 1);
  std::unique_ptr<QMimeData> data(LocalFiles({L"/tmp/up 1", L"/tmp/OrvaneMgr/.OrvaneMgr_basefile_9.dat", L"/tmp/up2"}));
  for (bool fromThisView : {true, false}) {
    host.uploads.clear();
    EXPECT_TRUE(dd.Drag().OnDrop(data.get(), fromThisView, 50, 5));
    EXPECT_TRUE(commands.moves.empty());
    ASSERT_EQ(host.uploads.size(), 1u);
    EXPECT_EQ(host.uploads[0].copy, 1);
    EXPECT_EQ(host.uploads[0].target, L"/root/shown");
    EXPECT_EQ(host.uploads[0].paths, (std::vector<std::wstring>{L"/tmp/up 1", L"/tmp/up2"}));
  }
  host.canDrop = false;
  host.uploads.clear();
  EXPECT_FALSE(dd.Drag().OnDragEnter(5, 5));
  EXPECT_FALSE(dd.Drag().OnDrop(data.get(), false, 50, 5));
  EXPECT_TRUE(host.uploads.empty());
}

// A source whose list is no longer readable at the drop (Qt's on X): the drop uploads the
// files the enter read, once; a later drop without files uploads nothing.
TEST_F(DragDropTest, DropTakesTheListOfTheEnterWhenItsOwnIsEmpty) {
  QMimeData empty;
  EXPECT_TRUE(dd.Drag().OnDragEnter(5, 5, {L"/tmp/up 1"}));
  EXPECT_TRUE(dd.Drag().OnDrop(&empty, false, 50, 5));
  ASSERT_EQ(host.uploads.size(), 1u);
  EXPECT_EQ(host.uploads[0].paths, (std::vector<std::wstring>{L"/tmp/up 1"}));
  EXPECT_TRUE(dd.Drag().OnDrop(&empty, false, 50, 5));
  EXPECT_EQ(host.uploads.size(), 1u);
}

// The label: files from outside show the copy verb with the shown folder ("我的文件夹" at
// the root of the own files); the own drag shows the move verb only over a folder, and
// hides beside them and on leaving.
TEST_F(DragDropTest, MoveLabelFollowsTheDrag) {
  struct Case {
    bool root;
    int rootKind;
    const wchar_t* name;
  } cases[] = {{true, 0, L"我的文件夹"}, {true, 1, L"Shown"}, {false, 0, L"Shown"}};
  for (const auto& c : cases) {
    label.calls.clear();
    host.root = c.root;
    host.rootKind = c.rootKind;
    EXPECT_TRUE(dd.Drag().OnDragEnter(1, 2));
    EXPECT_EQ(label.calls, (std::vector<std::wstring>{L"mode 1", std::wstring(L"name ") + c.name, L"show"}));
  }
  host.items = {File(L"x"), Folder(L"t")};
  host.selection = {File(L"a")};
  host.onDrag = [&](const QMimeData&) {
    label.calls.clear();
    dd.Drag().OnDragEnter(10, 5);
    dd.Drag().OnDragOver(20, 5);
    dd.Drag().OnDragOver(150, 5);
    dd.Drag().OnDragOver(160, 5);
    dd.Drag().OnDragOver(30, 5);
    dd.Drag().OnDragLeave();
  };
  ASSERT_EQ(dd.Drag().OnDragStart(), 1);
  EXPECT_EQ(label.calls, (std::vector<std::wstring>{L"mode 0", L"at 20,5", L"at 150,5", L"name name-t", L"show",
                                                    L"at 160,5", L"at 30,5", L"name ", L"hide", L"hide"}));
  EXPECT_EQ(host.tracked, -1);
  EXPECT_EQ(host.clears, 1);
}

}  // namespace
}  // namespace dragtest
