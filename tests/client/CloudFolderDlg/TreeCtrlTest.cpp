// The drawn folder tree offscreen: opening and closing folders, selection and scrolling by
// keys and the wheel, and the new-folder name edit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "CloudFolderDlg/CTSaveCtreeCtrl.h"
#include "PickFixture.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/Keys.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "support/UiPump.h"
#include "support/UiTyping.h"
#include "support/WideNames.h"

using namespace folderpick;
using Item = CTSaveCtreeCtrl::Item;

namespace {

FolderTreeItem Record(const std::wstring& id, const std::wstring& name, std::int16_t kind = 0) {
  FolderTreeItem item;
  item.id = id;
  item.name = name;
  item.kind = kind;
  return item;
}

// A tree of 240 x 260 in an owner window: the root with folders "f1".."f30" and a file.
class TreeCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.Make(260, 280));
    ASSERT_TRUE(tree_.Create({10, 10, 250, 270}, owner_.GetSafeHwnd()));
    tree_.SetCommitCallback([this](Item item, const std::wstring& parentId, const std::wstring& name) {
      commits_.push_back(parentId + L"/" + name);
      lastCommitted_ = item;
      return commitAnswer_;
    });
    root_ = tree_.InsertFolderItem(0, Record(kCloudRootId, kCloudRootName));
    for (int i = 1; i <= 30; ++i) tree_.InsertFolderItem(root_, Record(L"f" + std::to_wstring(i), L"folder " + std::to_wstring(i)));
    file_ = tree_.InsertFolderItem(root_, Record(L"c1", L"notes.txt", 1));
    tree_.Expand(root_, true);
    tree_.SelectItem(root_);
    plat::ui::SetForegroundWindow(owner_.GetSafeHwnd());
    plat::ui::SetFocus(tree_.GetSafeHwnd());
    ASSERT_TRUE(support::PumpUntil([&] { return plat::ui::GetFocus() == tree_.GetSafeHwnd(); }, 5000));
  }
  void TearDown() override {
    tree_.DestroyWindow();
    owner_.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  plat::LRESULT Key(plat::UINT vk) { return plat::SendMessage(tree_.GetSafeHwnd(), plat::WM_KEYDOWN, vk, 0); }
  void Click(Item item, bool onGlyph, bool twice = false) {
    FolderTreeItem record;
    tree_.GetItemRecord(item, record);
    const plat::ui::RECT row = tree_.ItemRect(item);
    const int x = onGlyph ? record.glyphLeft + 5 : record.glyphRight + 40;
    const plat::LPARAM at = plat::ui::MAKELPARAM(x, row.top + 10);
    plat::SendMessage(tree_.GetSafeHwnd(), twice ? plat::WM_LBUTTONDBLCLK : plat::WM_LBUTTONDOWN, 0, at);
    plat::SendMessage(tree_.GetSafeHwnd(), plat::WM_LBUTTONUP, 0, at);
  }
  std::vector<plat::UINT> FolderMessages() {
    std::vector<plat::UINT> found;
    for (plat::UINT m : owner_.messages) {
      if (m == WM_TREE_OPEN_FOLDER || m == WM_TREE_CLOSE_FOLDER) found.push_back(m);
    }
    return found;
  }
  QPlainTextEdit* Edit() { return tree_.NameEdit()->Widget()->findChild<QPlainTextEdit*>(); }
  void BeginUnder(Item parent) {
    tree_.BeginNewFolder(parent);
    ASSERT_TRUE(support::PumpUntil([&] { return plat::ui::GetFocus() == tree_.NameEdit()->GetSafeHwnd(); }, 5000));
  }
  int Children(Item item) { return static_cast<int>(tree_.GetChildren(item).size()); }

  FakePickHost host_;
  OwnerWindow owner_;
  CTSaveCtreeCtrl tree_{host_};
  Item root_ = 0;
  Item file_ = 0;
  std::vector<std::wstring> commits_;
  Item lastCommitted_ = 0;
  bool commitAnswer_ = true;
};

}  // namespace

// A folder's glyph opens it (1025, awaited) and closes it (1026, forgotten); a file's glyph
// band and a double click on a file only select it.
TEST_F(TreeCtrlTest, GlyphOpensAndClosesFoldersOnly) {
  support::PumpPosted();  // painted: the glyph bands are known
  const Item first = tree_.GetChildren(root_).front();
  Click(first, true);
  EXPECT_EQ(FolderMessages(), (std::vector<plat::UINT>{WM_TREE_OPEN_FOLDER}));
  EXPECT_TRUE(tree_.FindOpenFolderItem(L"f1").has_value());
  Click(first, true);
  EXPECT_EQ(FolderMessages(), (std::vector<plat::UINT>{WM_TREE_OPEN_FOLDER, WM_TREE_CLOSE_FOLDER}));
  EXPECT_FALSE(tree_.FindOpenFolderItem(L"f1").has_value());
  EXPECT_EQ(tree_.GetSelectedItem(), first);

  tree_.SelectItem(file_);
  Click(file_, true);
  Click(file_, false, true);
  EXPECT_EQ(FolderMessages().size(), 2u);
  EXPECT_EQ(tree_.GetSelectedItem(), file_);
}

// Down, End, Home and the page keys move the selection and keep it in view; Right opens
// the selected folder and Left closes it, then goes to the parent.
TEST_F(TreeCtrlTest, KeysMoveTheSelectionAndScroll) {
  Key(plat::ui::VK_DOWN);
  EXPECT_EQ(tree_.GetSelectedItem(), tree_.GetChildren(root_)[0]);
  Key(plat::ui::VK_END);
  EXPECT_EQ(tree_.GetSelectedItem(), file_);
  EXPECT_EQ(tree_.FirstVisibleRow(), 32 - 260 / CTSaveCtreeCtrl::kItemHeight);
  plat::ui::SaveWindowPng(owner_.GetSafeHwnd(), ScreenPath("folder_tree_scrolled.png"));
  Key(plat::ui::VK_HOME);
  EXPECT_EQ(tree_.GetSelectedItem(), root_);
  EXPECT_EQ(tree_.FirstVisibleRow(), 0);
  Key(plat::ui::VK_NEXT);
  EXPECT_EQ(tree_.GetSelectedItem(), tree_.GetChildren(root_)[8]);

  Key(plat::ui::VK_RIGHT);
  EXPECT_EQ(FolderMessages(), (std::vector<plat::UINT>{WM_TREE_OPEN_FOLDER}));
  Key(plat::ui::VK_LEFT);
  Key(plat::ui::VK_LEFT);
  EXPECT_EQ(FolderMessages(), (std::vector<plat::UINT>{WM_TREE_OPEN_FOLDER, WM_TREE_CLOSE_FOLDER}));
  EXPECT_EQ(tree_.GetSelectedItem(), root_);
}

// The wheel scrolls three rows a notch, never before the first row or past the last page.
TEST_F(TreeCtrlTest, WheelScrollsWithinTheRows) {
  const plat::LPARAM at = plat::ui::MAKELPARAM(120, 300);
  plat::SendMessage(tree_.GetSafeHwnd(), plat::WM_MOUSEWHEEL, plat::ui::MAKEWPARAM(0, -120), at);
  EXPECT_EQ(tree_.FirstVisibleRow(), 3);
  plat::SendMessage(tree_.GetSafeHwnd(), plat::WM_MOUSEWHEEL, plat::ui::MAKEWPARAM(0, 1200), at);
  EXPECT_EQ(tree_.FirstVisibleRow(), 0);
  plat::SendMessage(tree_.GetSafeHwnd(), plat::WM_MOUSEWHEEL, plat::ui::MAKEWPARAM(0, -12000), at);
  EXPECT_EQ(tree_.FirstVisibleRow(), 32 - 260 / CTSaveCtreeCtrl::kItemHeight);
}

// Enter commits the typed name once, trimmed; the focus loss Enter causes commits nothing
// more. The item waits for the outcome, then takes the server's id and name.
TEST_F(TreeCtrlTest, EnterCommitsOnce) {
  BeginUnder(root_);
  const Item temp = tree_.TemporaryItem();
  plat::ui::SaveWindowPng(owner_.GetSafeHwnd(), ScreenPath("folder_tree_new_folder.png"));
  Edit()->selectAll();
  QTest::keyClicks(Edit(), QStringLiteral("  plans "));
  QTest::keyClick(Edit(), Qt::Key_Return);
  ASSERT_TRUE(support::PumpUntil([&] { return !tree_.Editing(); }, 5000));
  plat::ui::SetFocus(owner_.GetSafeHwnd());
  support::PumpPosted();
  EXPECT_EQ(commits_, (std::vector<std::wstring>{std::wstring(kCloudRootId) + L"/plans"}));
  EXPECT_EQ(lastCommitted_, temp);
  tree_.FinishNewFolder(temp, true, L"new-id", L"plans");
  EXPECT_EQ(tree_.GetItemId(temp), L"new-id");
}

// Losing the focus commits once; a blank name gives "新建文件夹".
TEST_F(TreeCtrlTest, FocusLossCommitsOnceWithTheDefaultForABlankName) {
  BeginUnder(root_);
  Edit()->selectAll();
  QTest::keyClicks(Edit(), QStringLiteral("   "));
  plat::ui::SetFocus(tree_.GetSafeHwnd());
  support::PumpPosted();
  plat::ui::SetFocus(owner_.GetSafeHwnd());
  plat::ui::SetFocus(tree_.GetSafeHwnd());
  support::PumpPosted();
  EXPECT_EQ(commits_, (std::vector<std::wstring>{std::wstring(kCloudRootId) + L"/新建文件夹"}));
}

// Escape drops the new folder: nothing is committed, then or at the focus loss that
// hiding the edit causes, and the temporary item is gone.
TEST_F(TreeCtrlTest, EscapeDropsTheNewFolder) {
  const int before = Children(root_);
  BeginUnder(root_);
  QTest::keyClicks(Edit(), QStringLiteral("x"));
  QTest::keyClick(Edit(), Qt::Key_Escape);
  support::PumpPosted();
  plat::ui::SetFocus(owner_.GetSafeHwnd());
  support::PumpPosted();
  EXPECT_FALSE(tree_.Editing());
  EXPECT_TRUE(commits_.empty());
  EXPECT_EQ(Children(root_), before);
}

// A refused or failed creation leaves no temporary item behind.
TEST_F(TreeCtrlTest, FailedCommitLeavesNoTemporaryItem) {
  const int before = Children(root_);
  commitAnswer_ = false;
  BeginUnder(root_);
  QTest::keyClick(Edit(), Qt::Key_Return);
  support::PumpPosted();
  EXPECT_EQ(Children(root_), before);

  commitAnswer_ = true;
  BeginUnder(root_);
  QTest::keyClick(Edit(), Qt::Key_Return);
  support::PumpPosted();
  tree_.FinishNewFolder(lastCommitted_, false, {}, {});
  EXPECT_EQ(Children(root_), before);
}

// The name edit takes at most 84 characters and is never wider than 400 px.
TEST_F(TreeCtrlTest, NameEditLimits) {
  BeginUnder(root_);
  Edit()->selectAll();
  QTest::keyClicks(Edit(), QString(100, QLatin1Char('w')));
  EXPECT_EQ(tree_.NameEdit()->GetText().size(), 84u);
  plat::ui::RECT box{};
  plat::ui::GetWindowRect(tree_.NameEdit()->GetSafeHwnd(), &box);
  EXPECT_LE(plat::ui::Width(box), CNewFolderEditEx::kMaxWidth);
  EXPECT_GT(plat::ui::Width(box), 200);
}

// Names with emoji, plane-2 CJK and combining marks are committed as typed; the 84 units of
// the limit take a character beyond U+FFFF whole or not at all.
TEST_F(TreeCtrlTest, WideNamesAreCommittedWhole) {
  std::vector<std::wstring> expected;
  for (const support::WideName& c : support::WideNames()) {
    BeginUnder(root_);
    support::TypeText(Edit(), c.name);
    QTest::keyClick(Edit(), Qt::Key_Return);
    ASSERT_TRUE(support::PumpUntil([&] { return !tree_.Editing(); }, 5000));
    expected.push_back(std::wstring(kCloudRootId) + L"/" + c.name);
  }
  BeginUnder(root_);
  const std::wstring full = std::wstring(41, L'\U0001F600') + L"a";
  support::TypeText(Edit(), full + L"\U0001F600");
  EXPECT_EQ(tree_.NameEdit()->GetText(), full);
  QTest::keyClick(Edit(), Qt::Key_Return);
  ASSERT_TRUE(support::PumpUntil([&] { return !tree_.Editing(); }, 5000));
  expected.push_back(std::wstring(kCloudRootId) + L"/" + full);
  EXPECT_EQ(commits_, expected);
}
