#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "TestDetailPainter.h"
#include "ViewFixture.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "mfcctrl/Tips/CFileNameTipDlg.h"
#include "mfcctrl/Tips/CXEdit.h"
#include "mfcctrl/Tips/RenameBoxRules.h"
#include "plat/Text.h"
#include "plat/skin/Skin.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Keys.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/StagedSkin.h"
#include "support/WideNames.h"

namespace viewtest {
namespace {

using plat::ui::RECT;

constexpr plat::UINT kKeyF2 = plat::ui::VK_F1 + 1;

// The plain rows as the icon grid answers: kind 3, names 100 pixels wide.
class GridLikePainter final : public TestListPainter {
 public:
  int GetViewKind() override { return 3; }
  bool GetEditRect(const std::wstring& id, RECT* rect) override {
    const std::optional<RECT> row = GetItemRect(FindIndexByKey(id));
    if (!row) return false;
    *rect = {row->left + 8, row->top + 4, row->left + 108, row->bottom};
    return true;
  }
};

// A view that notes the sorts it is asked for.
class SortingView final : public CViewBase {
 public:
  using CViewBase::CViewBase;
  std::vector<std::pair<int, int>> sorts;  // key, descending
  void SetSort(int key, int descending, int direction, int extra) override {
    sorts.emplace_back(key, descending);
    CViewBase::SetSort(key, descending, direction, extra);
  }
};

// The view over the detail list with renaming on, the plug-in's name tip and the window
// active, so that the box can take the focus. Rows start at y 32 and are 29 high; names
// start at x 48.
class ViewRenameTest : public ViewTest {
 protected:
  static constexpr int kNameX = 60;
  static int RowY(int row) { return TestDetailPainter::kHeader + row * TestDetailPainter::kRow + 12; }

  std::unique_ptr<CViewBase> MakeView(const ViewBaseSetup& setup) override {
    auto made = std::make_unique<SortingView>(setup);
    made->SetRenameEnabled(1);
    made->SetHideTipOnEnd(1);
    return made;
  }

  void SetUp() override {
    ViewTest::SetUp();
    if (HasFatalFailure()) return;
    skin = support::OpenStagedSkin("DocSkin");
    ASSERT_TRUE(skin);
    tip = std::make_unique<CFileNameTipDlg>(skin.get(), timers);
    ASSERT_TRUE(tip->Create(host.GetSafeHwnd()));
    view->SetNameTip(tip.get());
    detail.SetViewData(&data);
    detail.SetCommandSink(&sink);
    detail.SetOwnerWindow(view.get());
    view->SetPainter(&detail);
    plat::ui::SetForegroundWindow(host.GetSafeHwnd());
    plat::ui::SetFocus(Hwnd());
    ASSERT_TRUE(drawntest::PumpUntil([&] { return plat::ui::GetFocus() == Hwnd(); }));
    ShowItems(Names());
    PixelAt(0, 0);  // a paint tells the painter its visible rows
  }
  virtual std::vector<std::wstring> Names() const { return {L"a.b.txt", L"docs/", L"README"}; }
  void TearDown() override {
    if (view) view->DestroyWindow();
    tip.reset();
    ViewTest::TearDown();
  }

  SortingView& Sorting() { return static_cast<SortingView&>(*view); }
  CXEdit& Box() { return *view->GetRenameBox(); }
  QPlainTextEdit* Edit() { return Box().Widget()->findChild<QPlainTextEdit*>(); }
  const CacheItem& Item(int row) { return *data.GetItem(static_cast<std::size_t>(row)); }
  // The host's answer to F2 or the delayed rename: rename the selected item.
  void HostStartsRename() {
    std::vector<CacheItem*> selected;
    view->GetSelectedItems(selected);
    ASSERT_EQ(selected.size(), 1u);
    ASSERT_TRUE(view->BeginRename(*selected.front()));
    ASSERT_TRUE(drawntest::PumpUntil([&] { return plat::ui::GetFocus() == Box().GetSafeHwnd(); }));
  }
  void Begin(int row) {
    Click(kNameX, RowY(row));
    HostStartsRename();
  }
  // Replaces the whole text by typing.
  void Retype(const QString& text) {
    Box().SetSel(0, -1);
    if (text.isEmpty()) {
      QTest::keyClick(Edit(), Qt::Key_Backspace);
    } else {
      QTest::keyClicks(Edit(), text);
    }
  }
  // Clicks elsewhere: the view takes the focus back.
  void FocusElsewhere() {
    plat::ui::SetFocus(Hwnd());
    ASSERT_TRUE(drawntest::PumpUntil([&] { return !view->IsRenaming(); }));
  }
  size_t Commits() { return HostGot(WM_RENAME_COMMITTED).size(); }
  RECT BoxRect() {
    RECT rect;
    plat::ui::GetWindowRect(Box().GetSafeHwnd(), &rect);
    return rect;
  }

  TestDetailPainter detail;
  std::unique_ptr<plat::skin::Skin> skin;
  std::unique_ptr<CFileNameTipDlg> tip;
};

// A click on a header of the detail list asks the view to sort by its column; the base
// remembers the selected item.
TEST_F(ViewRenameTest, HeaderClickReachesSetSort) {
  Click(kNameX, RowY(1));
  Click(kNameX, 15);
  Click(TestDetailPainter::kNameWidth + 40, 15);
  Click(TestDetailPainter::kNameWidth + 40, 15);
  const std::vector<std::pair<int, int>> expected{{0, 0}, {1, 0}, {1, 1}};
  EXPECT_EQ(Sorting().sorts, expected);
  EXPECT_EQ(view->GetRememberedKey(), Item(1).Id);
}

// F2 and the delayed rename both reach the host, which opens the box over the name: a
// file's name is preselected without its extension, a folder's or a name without a dot
// whole. The painter leaves that name out; the box sits over the name, as wide as the text
// plus 20.
TEST_F(ViewRenameTest, StartsWithTheNamePreselected) {
  struct Case {
    int row;
    bool byKey;
    std::wstring selected;
  };
  for (const Case& c : std::vector<Case>{{0, true, L"a.b"}, {1, false, L"docs"}, {2, true, L"README"}}) {
    SCOPED_TRACE(c.row);
    Click(kNameX, RowY(c.row));
    if (c.byKey) {
      Key(kKeyF2);
      ASSERT_FALSE(sink.Actions().empty());
      EXPECT_EQ(sink.Actions().back(), (Command{VCC_KEY, kKeyF2}));
    } else {
      Click(kNameX, RowY(c.row));  // a second press on the selected name
      drawntest::PumpPosted();
      timers.Advance(600);
      const auto posted = HostGot(WM_VIEW_DELAYED_RENAME);
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted.front().wParam, kViewRenameOwn);
    }
    HostStartsRename();
    EXPECT_TRUE(view->IsRenaming());
    EXPECT_EQ(Box().GetText(), Item(c.row).Name);
    EXPECT_EQ(Box().GetSelText(), c.selected);
    EXPECT_EQ(detail.GetEditingKey(), Item(c.row).Id);
    RECT name;
    ASSERT_TRUE(detail.GetEditRect(Item(c.row).Id, &name));
    const RECT box = BoxRect();
    plat::POINT origin{0, 0};
    plat::ui::ClientToScreen(Hwnd(), &origin);
    EXPECT_EQ(box.left - origin.x, name.left);
    EXPECT_EQ(box.top - origin.y, name.top + 1);
    EXPECT_EQ(box.bottom - origin.y, name.bottom - 1);
    EXPECT_EQ(plat::ui::Width(box), static_cast<int>(Item(c.row).Name.size()) * 8 + kRenameTextPad);
    view->CancelRename();
  }
}

// Typing then Enter commits once: the host is told, reads the trimmed name, and the
// painter draws the name again. Typing widens the box with the text.
TEST_F(ViewRenameTest, EnterCommitsOnce) {
  Begin(0);
  Retype(QStringLiteral("  a longer new name.txt "));
  EXPECT_EQ(plat::ui::Width(BoxRect()), 24 * 8 + kRenameTextPad);
  QTest::keyClick(Edit(), Qt::Key_Return);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return !view->IsRenaming(); }));
  EXPECT_EQ(plat::ui::GetFocus(), Hwnd());
  EXPECT_EQ(Commits(), 1u);
  EXPECT_EQ(view->GetCommittedName(), L"a longer new name.txt");
  EXPECT_EQ(detail.GetEditingKey(), L"");
  Click(kNameX, RowY(2));
  EXPECT_EQ(Commits(), 1u);
}

// Losing the focus commits, once however the focus moves on afterwards.
TEST_F(ViewRenameTest, FocusLossCommitsOnce) {
  Begin(1);
  Retype(QStringLiteral("papers"));
  FocusElsewhere();
  plat::ui::SetFocus(host.GetSafeHwnd());
  plat::ui::SetFocus(Hwnd());
  drawntest::PumpPosted();
  EXPECT_EQ(Commits(), 1u);
  EXPECT_EQ(view->GetCommittedName(), L"papers");
}

// Escape gives the rename up: nothing is sent, the view has the focus and the painter
// draws the name again. A cancel by the host does the same.
TEST_F(ViewRenameTest, EscapeAndCancelSendNothing) {
  Begin(0);
  Retype(QStringLiteral("other.txt"));
  QTest::keyClick(Edit(), Qt::Key_Escape);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return !view->IsRenaming(); }));
  EXPECT_EQ(plat::ui::GetFocus(), Hwnd());
  EXPECT_EQ(detail.GetEditingKey(), L"");

  Begin(0);
  Retype(QStringLiteral("other.txt"));
  view->CancelRename();
  EXPECT_FALSE(view->IsRenaming());
  plat::ui::SetFocus(host.GetSafeHwnd());
  drawntest::PumpPosted();
  EXPECT_EQ(Commits(), 0u);
}

// Empty names and the old name end the rename without telling the host; the old name stays.
TEST_F(ViewRenameTest, RefusedNamesAreNotSent) {
  for (const QString& text : {QString(), QStringLiteral("   "), QStringLiteral("a.b.txt"), QStringLiteral(" a.b.txt ")}) {
    SCOPED_TRACE(text.toStdString());
    Begin(0);
    Retype(text);
    FocusElsewhere();
    EXPECT_EQ(Commits(), 0u);
    EXPECT_EQ(view->GetCommittedName(), L"a.b.txt");
  }
  Begin(0);
  FocusElsewhere();  // nothing typed
  EXPECT_EQ(Commits(), 0u);
}

// A forbidden character leaves the text as it was, shows the name tip under the middle of
// the box for seven seconds and starts the box over from the name; the end of the rename
// hides the tip.
TEST_F(ViewRenameTest, ForbiddenCharacterShowsTheNameTip) {
  Begin(0);
  QTest::keyClicks(Edit(), QStringLiteral("x"));
  const RECT box = BoxRect();  // where the refusal finds the box
  QTest::keyClicks(Edit(), QStringLiteral(":"));
  drawntest::PumpPosted();
  const plat::HWND tipWindow = tip->GetSafeHwnd();
  ASSERT_TRUE(plat::ui::IsWindowVisible(tipWindow));
  RECT shown;
  plat::ui::GetWindowRect(tipWindow, &shown);
  EXPECT_EQ(shown.left, (box.left + box.right) / 2);
  EXPECT_EQ(shown.top, box.bottom);
  EXPECT_TRUE(view->IsRenaming());
  EXPECT_EQ(Box().GetText(), L"a.b.txt");
  EXPECT_EQ(Box().GetSelText(), L"a.b");
  EXPECT_EQ(Commits(), 0u);
  EXPECT_TRUE(plat::ui::SaveWindowPng(host.GetSafeHwnd(), plat::ui::ScreenshotDir() + "/viewbase_rename.png"));

  timers.Advance(CFileNameTipDlg::kShowMs);
  EXPECT_FALSE(plat::ui::IsWindowVisible(tipWindow));

  QTest::keyClicks(Edit(), QStringLiteral("?"));
  drawntest::PumpPosted();
  ASSERT_TRUE(plat::ui::IsWindowVisible(tipWindow));
  FocusElsewhere();
  EXPECT_FALSE(plat::ui::IsWindowVisible(tipWindow));
  EXPECT_EQ(Commits(), 0u);
}

// "." and ".." are no file's name: leaving the box with one shows the name tip under the
// box, saying so, and the rename starts over from the item's name; nothing is sent.
TEST_F(ViewRenameTest, DotNamesShowTheNameTip) {
  const plat::HWND tipWindow = tip->GetSafeHwnd();
  for (const QString& text : {QStringLiteral("."), QStringLiteral(".."), QStringLiteral(" .. ")}) {
    SCOPED_TRACE(text.toStdString());
    Begin(0);
    Retype(text);
    const RECT box = BoxRect();
    plat::ui::SetFocus(Hwnd());
    ASSERT_TRUE(drawntest::PumpUntil([&] { return plat::ui::IsWindowVisible(tipWindow); }));
    RECT shown;
    plat::ui::GetWindowRect(tipWindow, &shown);
    EXPECT_EQ(shown.left, (box.left + box.right) / 2);
    EXPECT_EQ(shown.top, box.bottom);
    EXPECT_EQ(tip->Title(), CFileNameTipDlg::kDotNameText);
    EXPECT_TRUE(view->IsRenaming());
    EXPECT_EQ(Box().GetText(), L"a.b.txt");
    EXPECT_EQ(Commits(), 0u);
    view->CancelRename();
  }
  EXPECT_TRUE(plat::ui::SaveWindowPng(tipWindow, plat::ui::ScreenshotDir() + "/viewbase_rename_dots.png"));
  // A refused character afterwards shows the tip's own title again.
  Begin(0);
  QTest::keyClicks(Edit(), QStringLiteral("*"));
  drawntest::PumpPosted();
  ASSERT_TRUE(plat::ui::IsWindowVisible(tipWindow));
  EXPECT_EQ(tip->Title(), L"文件名不能包含下列任何字符：");
  view->CancelRename();
}

// In the icon grid the box is as wide as the name's place and as high as its lines need
// (21, plus 17 a line); it grows downwards as the text does.
TEST_F(ViewRenameTest, GridBoxFollowsItsLines) {
  GridLikePainter grid;
  grid.SetViewData(&data);
  grid.SetOwnerWindow(view.get());
  view->SetPainter(&grid);
  ASSERT_TRUE(view->Reattach(true));
  PixelAt(0, 0);
  Click(50, 15);
  HostStartsRename();
  const RECT box = BoxRect();
  EXPECT_EQ(plat::ui::Width(box), 100);
  EXPECT_EQ(plat::ui::Height(box), RenameGridHeight(1));
  QTest::keyClick(Edit(), Qt::Key_End);
  QTest::keyClicks(Edit(), QStringLiteral("a much longer name that needs more lines"));
  const int lines = Box().GetLineCount();
  ASSERT_GT(lines, 1);
  EXPECT_EQ(plat::ui::Height(BoxRect()), RenameGridHeight(lines));  // a line at a time
  EXPECT_EQ(BoxRect().top, box.top);
  view->CancelRename();
  view->SetPainter(&detail);
}

// Rows further down: the box is placed in client coordinates, whatever the scroll.
class ScrolledRenameTest : public ViewRenameTest {
 protected:
  std::vector<std::wstring> Names() const override {
    std::vector<std::wstring> names;
    for (int i = 0; i < 30; ++i) names.push_back(L"file " + std::to_wstring(i) + L".txt");
    return names;
  }
};

TEST_F(ScrolledRenameTest, BoxFollowsTheScroll) {
  ASSERT_TRUE(view->SelectAndReveal(Item(25).Id));
  ASSERT_GT(view->GetScrollY(), 0);
  PixelAt(0, 0);
  HostStartsRename();
  RECT name;
  ASSERT_TRUE(detail.GetEditRect(Item(25).Id, &name));
  plat::POINT origin{0, 0};
  plat::ui::ClientToScreen(Hwnd(), &origin);
  EXPECT_EQ(BoxRect().top - origin.y, name.top - view->GetScrollY() + 1);
  EXPECT_EQ(Box().GetSelText(), L"file 25");
}

// Names beyond 16 bits and with combining marks: a file's rename preselects its name up to
// the last dot, a folder's all of it, and what is typed replaces exactly that.
class WideNameRenameTest : public ViewRenameTest {
 protected:
  std::vector<std::wstring> Names() const override {
    std::vector<std::wstring> names;
    for (const support::WideName& n : support::WideNames()) names.push_back(n.name);
    names.push_back(support::WideNames()[1].name + L"/");
    names.push_back(support::WideNames()[3].name + L"/");
    return names;
  }
  static std::wstring StemOf(const CacheItem& item) {
    for (const support::WideName& n : support::WideNames()) {
      if (n.name == item.Name && item.IsFile == kCacheItemFile) return n.stem;
    }
    return item.Name;
  }
};

TEST_F(WideNameRenameTest, TypingReplacesThePreselectedStem) {
  for (int row = 0; row < static_cast<int>(Names().size()); ++row) {
    const std::wstring name = Item(row).Name;
    const std::wstring stem = StemOf(Item(row));
    SCOPED_TRACE(plat::ToUtf8(name));
    Begin(row);
    EXPECT_EQ(Box().GetSelText(), stem);
    QTest::keyClicks(Edit(), QStringLiteral("a"));
    FocusElsewhere();
    EXPECT_EQ(view->GetCommittedName(), L"a" + name.substr(stem.size()));
  }
  EXPECT_EQ(Commits(), Names().size());
}

// The page's dialog the view sits in, as in the file manager: Esc that no child claims
// cancels it.
class PageDialog final : public plat::ui::Dialog {
 public:
  int cancels = 0;

 protected:
  void OnCancel() override {
    ++cancels;
    Dialog::OnCancel();
  }
};

class DialogRenameTest : public ViewRenameTest {
 protected:
  plat::HWND ViewParent() override {
    EXPECT_TRUE(page.CreateEx(0, L"Page", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, {0, 0, kWidth, kHeight},
                              host.GetSafeHwnd()));
    return page.GetSafeHwnd();
  }
  PageDialog page;
};

// Esc in the box is the box's, not the dialog's: the edit is given up, the old name stays,
// and the next click commits nothing.
TEST_F(DialogRenameTest, EscapeCancelsTheEditNotTheDialog) {
  Begin(0);
  Retype(QStringLiteral("other.txt"));
  QTest::keyClick(Edit(), Qt::Key_Escape);
  ASSERT_TRUE(drawntest::PumpUntil([&] { return !view->IsRenaming(); }));
  EXPECT_EQ(page.cancels, 0);
  EXPECT_TRUE(plat::ui::IsWindowVisible(page.GetSafeHwnd()));
  EXPECT_EQ(plat::ui::GetFocus(), Hwnd());
  Click(kNameX, RowY(2));
  drawntest::PumpPosted();
  EXPECT_EQ(Commits(), 0u);
  EXPECT_EQ(Item(0).Name, L"a.b.txt");
}

}  // namespace
}  // namespace viewtest
