#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Getters/CFolderGetter.h"
#include "ViewFixture.h"
#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "mfcctrl/DragDrop/CViewDragDrop.h"
#include "mfcctrl/DragDrop/FileListData.h"
#include "support/NullViewCommand.h"
#include "mfcctrl/Tips/CInfoTip.h"
#include "plat/msg/Messaging.h"
#include "plat/Text.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

namespace viewtest {
namespace {

struct Download {
  int copy;
  std::wstring folder;
  std::vector<std::wstring> keys;
  bool operator==(const Download&) const = default;
};

struct Upload {
  int copy;
  std::wstring target;
  std::vector<std::wstring> paths;
  bool operator==(const Upload&) const = default;
};

// A view that keeps the uploads it is asked for and runs its drags through the test.
class DropView final : public CViewBase {
 public:
  using CViewBase::CViewBase;
  std::vector<Upload> uploads;
  std::vector<Download> downloads;
  std::function<void(QMimeData*)> drag;
  void DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) override {
    Download done{copy, folder, {}};
    for (const ItemOperationRecord& item : items) done.keys.push_back(item.key);
    downloads.push_back(done);
  }
  void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) override {
    uploads.push_back({copy, target, paths});
  }
  void ExecDrag(QMimeData* data) override {
    std::unique_ptr<QMimeData> owned(data);
    if (drag) drag(data);
  }
};

// Keeps what a drop on a folder asks to move, while the records still live.
class MoveSink final : public NullViewCommand {
 public:
  std::vector<std::wstring> movedIds;
  std::wstring targetId;
  int moves = 0;
  int OnMoveItems(std::intptr_t items, plat::LPARAM target) override {
    ++moves;
    for (const MoveItemRecord& item : *reinterpret_cast<const MoveItemList*>(items)) movedIds.push_back(item.id);
    targetId = reinterpret_cast<const ViewFolderRecord*>(target)->id;
    return 1;
  }
};

constexpr int kRowMid = TestListPainter::kRow / 2;
int RowY(int row) { return row * TestListPainter::kRow + kRowMid; }

// Rows: 0 "a.txt", 1 "b.txt", 2 "docs" (a folder), 3 "more" (a folder).
class ViewDropTest : public ViewTest {
 protected:
  std::unique_ptr<CViewBase> MakeView(const ViewBaseSetup& setup) override {
    ViewBaseSetup own = setup;
    own.commands = &moves;
    auto made = std::make_unique<DropView>(own);
    drop = made.get();
    return made;
  }
  void SetUp() override {
    ViewTest::SetUp();
    ShowItems({L"a.txt", L"b.txt", L"docs/", L"more/"});
  }
  void Select(std::initializer_list<int> rows) {
    painter.ClearSelection();
    for (int row : rows) painter.SelectIndex(row);
  }
  // The pointer rests at the client point: the tip reads the cursor when its wait ends.
  void RestAt(int x, int y) {
    plat::POINT screen{x, y};
    plat::ui::ClientToScreen(Hwnd(), &screen);
    QCursor::setPos(screen.x, screen.y);
    Mouse(plat::WM_MOUSEMOVE, x, y);
  }
  bool CutMarked(int row) { return (data.GetItem(static_cast<std::size_t>(row))->State & 0x10000) != 0; }

  MoveSink moves;
  DropView* drop = nullptr;
};

// A copy or cut puts the staged file on the clipboard in the three file-manager formats and
// keeps the selected items behind its key; a cut marks them (only them) in the list.
TEST_F(ViewDropTest, CopyOrCutPutsStagedFileOnClipboard) {
  struct Case {
    const char* name;
    int copy;
    const char* gnomeMark;
    const char* kdeMark;
  } cases[] = {{"copy", 1, "copy\n", "0"}, {"cut", 0, "cut\n", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select({0, 2});
    ASSERT_EQ(view->DoCopyOrCut(c.copy), 0);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->data(FileListData::kGnomeCopied).startsWith(c.gnomeMark));
    EXPECT_EQ(mime->data(FileListData::kKdeCut), QByteArray(c.kdeMark));
    const std::vector<std::wstring> files = FileListData::ClipboardFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(view->GetDragDrop()->Staged().IsInside(files.front()));
    EXPECT_NE(files.front().find(CStagedFiles::kStem), std::wstring::npos);
    const StagedItems& items = view->GetDragDrop()->Clipboard().Items();
    EXPECT_NE(files.front().find(items.key), std::wstring::npos);
    ASSERT_EQ(items.items.size(), 2u);
    EXPECT_EQ(items.items[0].key, L"id0");
    EXPECT_EQ(items.items[1].key, L"id2");
    EXPECT_EQ(items.items[1].folder, 1);
    EXPECT_EQ(CutMarked(0), c.copy == 0);
    EXPECT_EQ(CutMarked(2), c.copy == 0);
    EXPECT_FALSE(CutMarked(1));
  }
}

TEST_F(ViewDropTest, CopyWithoutSelectionLeavesClipboard) {
  ASSERT_EQ(FileListData::PutOnClipboard({L"/tmp/kept"}, 1), 0);
  Select({});
  EXPECT_EQ(view->DoCopyOrCut(1), -1);
  EXPECT_EQ(FileListData::ClipboardFiles(), std::vector<std::wstring>{L"/tmp/kept"});
}

// Local files on the clipboard are uploaded into the one selected folder, else into the
// shown folder; a cut of them uploads in move mode.
TEST_F(ViewDropTest, PasteOfLocalFilesAsksForUpload) {
  const std::vector<std::wstring> paths{L"/tmp/one.txt", L"/tmp/two words.txt"};
  struct Case {
    const char* name;
    std::initializer_list<int> selected;
    int copy;
    std::wstring target;
  } cases[] = {
      {"nothing selected", {}, 1, CDataManager::kRootId},
      {"one folder", {2}, 1, L"id2"},
      {"one file", {0}, 1, CDataManager::kRootId},
      {"two folders", {2, 3}, 1, CDataManager::kRootId},
      {"cut in the file manager", {}, 0, CDataManager::kRootId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drop->uploads.clear();
    ASSERT_EQ(FileListData::PutOnClipboard(paths, c.copy), 0);
    Select(c.selected);
    view->DoPaste();
    ASSERT_EQ(drop->uploads.size(), 1u);
    EXPECT_EQ(drop->uploads.front(), (Upload{c.copy, c.target, paths}));
  }
}

// Message 0x9D1 drags the selection; dropped on one of the view's folders the items move
// there, beside the folders nothing moves.
TEST_F(ViewDropTest, OwnDropOnFolderAsksForMove) {
  struct Case {
    const char* name;
    int x, y;
    int moves;
    std::wstring target;
  } cases[] = {
      {"on a folder", 50, RowY(2), 1, L"id2"},
      {"on a file", 50, RowY(1), 0, L""},
      {"beside the rows", TestListPainter::kRowWidth + 50, RowY(2), 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    moves = MoveSink();
    Select({0, 1});
    bool ran = false;
    drop->drag = [&](QMimeData* dragged) {
      ran = true;
      CViewDrag& drag = view->GetDragDrop()->Drag();
      EXPECT_TRUE(drag.OnDragEnter(c.x, c.y));
      drag.OnDragOver(c.x, c.y);
      EXPECT_TRUE(drag.OnDrop(dragged, true, c.x, c.y));
    };
    EXPECT_EQ(Send(WM_VIEW_DRAG_START), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(moves.moves, c.moves);
    if (c.moves == 0) continue;
    EXPECT_EQ(moves.movedIds, (std::vector<std::wstring>{L"id0", L"id1"}));
    EXPECT_EQ(moves.targetId, c.target);
  }
  EXPECT_EQ(Send(WM_VIEW_DRAG_NOTICE), 1);
}

// A file manager's copy of the clipboard's staged file, noticed by the view's window, is
// deleted and the items are downloaded where it was made; a second notice of the same
// key within 100 ms does nothing.
TEST_F(ViewDropTest, NoticeOfPastedStagedFileDownloads) {
  Select({1});
  ASSERT_EQ(view->DoCopyOrCut(1), 0);
  const std::wstring staged = FileListData::ClipboardFiles().front();
  const std::wstring target = plat::FromUtf8(dir.File("target"));
  std::filesystem::create_directories(dir.File("target"));
  const std::wstring copy = target + staged.substr(staged.rfind(L'/'));
  std::ofstream(plat::ToUtf8(copy)).close();
  for (int i = 0; i < 2; ++i) {
    plat::PostOwnedMessage(Hwnd(), CViewDragDrop::kNoticeMessage, std::make_unique<std::wstring>(copy));
  }
  drawntest::PumpPosted();
  EXPECT_EQ(drop->downloads, (std::vector<Download>{{1, target, {L"id1"}}}));
  EXPECT_FALSE(std::filesystem::exists(plat::ToUtf8(copy)));
  EXPECT_EQ(FileListData::ClipboardFiles(), std::vector<std::wstring>{staged});
}

// Files dropped from outside through the widget's drag events upload into the shown
// folder once the drop has been answered (the upload may ask the user, and the source waits
// for the answer); a search view takes no drops.
TEST_F(ViewDropTest, WidgetDropOfLocalFilesUploads) {
  data.SetCurrentPath(L"/root/sub");
  for (const bool search : {false, true}) {
    SCOPED_TRACE(search ? "search" : "folder");
    view->SetSearchMode(search ? 1 : 0);
    drop->uploads.clear();
    std::unique_ptr<QMimeData> mime(FileListData::Make({L"/tmp/in.txt"}, 1));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->Widget(), &enter);
    EXPECT_EQ(enter.isAccepted(), !search);
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->Widget(), &dropped);
    EXPECT_EQ(dropped.isAccepted(), !search);
    EXPECT_TRUE(drop->uploads.empty()) << "the upload ran before the drop was answered";
    drawntest::PumpPosted();
    const std::vector<Upload> expected =
        search ? std::vector<Upload>{} : std::vector<Upload>{{1, L"/root/sub", {L"/tmp/in.txt"}}};
    EXPECT_EQ(drop->uploads, expected);
  }
}

// The information tip shows once the mouse has rested 500 ms on an item and hides when
// the mouse leaves the view; a press hides it too.
TEST_F(ViewDropTest, InfoTipFollowsTheMouse) {
  CInfoTip* tip = view->GetInfoTip();
  ASSERT_NE(tip, nullptr);
  const auto shown = [&] { return plat::ui::IsWindowVisible(tip->GetHwnd()) != plat::FALSE; };
  RestAt(50, RowY(1));
  timers.Advance(CInfoTip::kShowDelayMs - 1);
  EXPECT_FALSE(shown());
  timers.Advance(1);
  EXPECT_TRUE(shown());
  EXPECT_EQ(tip->GetTrackedItem(), 1);
  EXPECT_FALSE(tip->GetLines().empty());
  EXPECT_TRUE(plat::ui::SaveWindowPng(tip->GetHwnd(), plat::ui::ScreenshotDir() + "/viewbase_info_tip.png"));
  Send(plat::WM_MOUSELEAVE);
  EXPECT_FALSE(shown());

  RestAt(60, RowY(2));
  timers.Advance(CInfoTip::kShowDelayMs);
  EXPECT_TRUE(shown());
  EXPECT_EQ(tip->GetTrackedItem(), 2);
  Mouse(plat::WM_LBUTTONDOWN, 60, RowY(2), plat::ui::MK_LBUTTON);
  EXPECT_FALSE(shown());
}

TEST_F(ViewDropTest, NoTipOffTheItems) {
  RestAt(TestListPainter::kRowWidth + 20, RowY(0));
  timers.Advance(CInfoTip::kShowDelayMs * 2);
  EXPECT_FALSE(plat::ui::IsWindowVisible(view->GetInfoTip()->GetHwnd()));
}

}  // namespace
}  // namespace viewtest
