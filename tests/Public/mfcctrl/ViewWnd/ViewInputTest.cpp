#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/msg/Messages.h"
#include "plat/ui/Keys.h"
#include "plat/ui/UiMessages.h"

namespace viewtest {
namespace {

constexpr plat::UINT kF2 = plat::ui::VK_F1 + 1;

class ViewInputTest : public ViewTest {};

// Mouse points reach the painter in document coordinates; every left press tells the host
// first. While the data is not ready the painter hears nothing.
TEST_F(ViewInputTest, ClicksLandInDocumentCoordinates) {
  ShowNumbered(100);
  Send(WM_DUI_VSCROLL, DUI_SB_THUMBPOSITION, 600);
  Click(10, 45);  // document y 645: row 21
  EXPECT_EQ(Selection(), (std::set<int>{21}));
  EXPECT_EQ(app.codes, (std::vector<int>{kHostCloseTrayMenu}));

  Mouse(plat::WM_RBUTTONDOWN, 10, 105);
  Mouse(plat::WM_RBUTTONUP, 10, 105);
  EXPECT_EQ(Selection(), (std::set<int>{23}));
  EXPECT_EQ(sink.Actions(), (std::vector<Command>{{VCC_CONTEXT_MENU, 0}}));

  data.SetReady(0);
  sink.seen.clear();
  Click(10, 15);
  EXPECT_EQ(Selection(), (std::set<int>{23}));
  EXPECT_TRUE(sink.seen.empty());
  EXPECT_EQ(app.codes.size(), 2u);
}

// Presses on a bar scroll and never reach the painter.
TEST_F(ViewInputTest, PressOnTheBarScrollsOnly) {
  ShowNumbered(100);
  Click(393, 290);  // the bar's down arrow
  EXPECT_EQ(view->GetScrollY(), CViewBase::kLineStep);
  EXPECT_TRUE(Selection().empty());
  EXPECT_TRUE(sink.Actions().empty());
}

// Enter, F2 and Delete go through the painter to the command sink; Delete with ctrl sends
// nothing.
TEST_F(ViewInputTest, KeysReachTheCommandSink) {
  ShowNumbered(10);
  Click(10, 15);
  struct Case {
    const char* name;
    plat::UINT key;
    std::vector<Command> commands;
  };
  const Case cases[] = {
      {"Enter", plat::ui::VK_RETURN, {{VCC_KEY, plat::ui::VK_RETURN}}},
      {"F2", kF2, {{VCC_KEY, kF2}}},
      {"Delete", plat::ui::VK_DELETE, {{VCC_DELETE, 0}, {VCC_KEY, plat::ui::VK_DELETE}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink.seen.clear();
    Key(c.key);
    EXPECT_EQ(sink.Actions(), c.commands);
  }
  data.SetReady(0);
  sink.seen.clear();
  Key(plat::ui::VK_DELETE);
  EXPECT_TRUE(sink.seen.empty());
}

// In the page's dialog Enter is the view's (it opens the selection); Esc stays the dialog's.
TEST_F(ViewInputTest, ClaimsEnterFromItsDialog) {
  EXPECT_EQ(Send(plat::ui::WM_GETDLGCODE, plat::ui::VK_RETURN), plat::ui::DLGC_WANTMESSAGE);
  EXPECT_EQ(Send(plat::ui::WM_GETDLGCODE, plat::ui::VK_ESCAPE), 0);
}

// Moving the focus past the visible rows scrolls them into view, both ways.
TEST_F(ViewInputTest, KeyboardFocusIsRevealed) {
  ShowNumbered(100);
  Click(10, 15);
  for (int i = 0; i < 12; ++i) Key(plat::ui::VK_DOWN);
  EXPECT_EQ(Selection(), (std::set<int>{12}));
  EXPECT_EQ(view->GetScrollY(), 13 * TestListPainter::kRow - ViewTest::kHeight);
  Key(plat::ui::VK_HOME);
  EXPECT_EQ(Selection(), (std::set<int>{0}));
  EXPECT_EQ(view->GetScrollY(), 0);
}

// Losing the focus tells the sink and stops a running auto-scroll.
TEST_F(ViewInputTest, FocusLossStopsAutoScroll) {
  ShowNumbered(100);
  Mouse(plat::WM_LBUTTONDOWN, 300, 100, plat::ui::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 150, 200, plat::ui::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 150, 330, plat::ui::MK_LBUTTON);
  ASSERT_TRUE(timers.Running(CViewBase::kTimerAutoScroll));
  Send(plat::WM_KILLFOCUS);
  EXPECT_FALSE(timers.Running(CViewBase::kTimerAutoScroll));
  EXPECT_EQ(sink.Actions(), (std::vector<Command>{{VCC_LOST_FOCUS, 0}}));
}

class TypeToFindViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    std::vector<std::wstring> names{L"Abacus", L"ABC.txt", L"aBx", L"apple", L"b"};
    for (int i = 0; i < 20; ++i) names.push_back(L"filler " + std::to_wstring(10 + i));
    names.push_back(L"zeta");
    for (int i = 0; i < 10; ++i) names.push_back(L"zz " + std::to_wstring(i));
    ShowItems(names);
  }
  // Where the list shows the item of that name.
  int Row(const std::wstring& name) const {
    for (int i = 0; i < static_cast<int>(data.GetCount()); ++i) {
      if (data.GetItem(static_cast<std::size_t>(i))->Name == name) return i;
    }
    return -1;
  }
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) {
      Char(ch);
      timers.Advance(100);
    }
  }
};

// "ab" typed within 200 ms finds the first name starting with it, in any case, also when
// the "a" alone found it first; typed again it goes on after the selected item; a letter
// 200 ms after the prefix began starts anew.
TEST_F(TypeToFindViewTest, TypingFindsByPrefix) {
  ASSERT_LT(Row(L"Abacus"), Row(L"ABC.txt"));
  sink.seen.clear();
  Type(L"ab");
  EXPECT_EQ(Selection(), (std::set<int>{Row(L"Abacus")}));
  EXPECT_FALSE(sink.seen.empty()) << "the host hears of the selection";
  EXPECT_TRUE(sink.Actions().empty()) << "as of a click";
  timers.Advance(200);
  Type(L"ab");
  EXPECT_EQ(Selection(), (std::set<int>{Row(L"ABC.txt")}));
  sink.seen.clear();
  Type(L"x");  // 200 ms after the "a": a new prefix, which nothing matches
  EXPECT_EQ(view->GetTypedPrefix(), L"x");
  EXPECT_EQ(Selection(), (std::set<int>{Row(L"ABC.txt")}));
  EXPECT_TRUE(sink.seen.empty()) << "no selection, no notice";
  Char(plat::ui::VK_BACK);
  EXPECT_EQ(view->GetTypedPrefix(), L"x");
}

// A match below the visible rows is scrolled to the middle of the view.
TEST_F(TypeToFindViewTest, MatchIsRevealed) {
  const int row = Row(L"zeta");
  ASSERT_GT(row, 10);
  Type(L"z");
  EXPECT_EQ(Selection(), (std::set<int>{row}));
  EXPECT_EQ(view->GetScrollY(), (row + 1) * TestListPainter::kRow - ViewTest::kHeight / 2);
}

class DelayedRenameTest : public ViewTest {
 protected:
  explicit DelayedRenameTest(int kind = 0) : ViewTest(kind) {}
  // Selects row 0, then presses its name again: the painter asks for the delayed rename.
  void ArmRename() {
    ShowNumbered(5);
    Click(10, 15);
    Click(10, 15);
    drawntest::PumpPosted();
  }
};

// The second click on the only selected item's name renames 600 ms later, once.
TEST_F(DelayedRenameTest, SecondClickRenamesLater) {
  ArmRename();
  EXPECT_EQ(timers.Period(CViewBase::kTimerDelayedRename), 600u);
  timers.Advance(599);
  EXPECT_TRUE(HostGot(WM_VIEW_DELAYED_RENAME).empty());
  timers.Advance(1200);
  const auto posted = HostGot(WM_VIEW_DELAYED_RENAME);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, kViewRenameOwn);
}

// A double click cancels the rename that the click before it armed.
TEST_F(DelayedRenameTest, DoubleClickCancels) {
  ArmRename();
  Mouse(plat::WM_LBUTTONDBLCLK, 10, 15, plat::ui::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, 10, 15);
  timers.Advance(1000);
  EXPECT_TRUE(HostGot(WM_VIEW_DELAYED_RENAME).empty());
  EXPECT_EQ(sink.Actions(), (std::vector<Command>{{VCC_OPEN, 0}}));
}

struct KindCase {
  const char* name;
  int kind;
  bool atRoot;
  bool renames;
  plat::WPARAM command;
};

class DelayedRenameKindTest : public DelayedRenameTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  DelayedRenameKindTest() : DelayedRenameTest(GetParam().kind) {}
};

// Received shares rename below their root only, with the shares' command; sent shares and
// subscriptions never.
TEST_P(DelayedRenameKindTest, RenameByCacheKind) {
  if (!GetParam().atRoot) data.OpenFolder(L"00019700101000000777");
  ArmRename();
  EXPECT_EQ(timers.Running(CViewBase::kTimerDelayedRename), GetParam().renames);
  timers.Advance(600);
  const auto posted = HostGot(WM_VIEW_DELAYED_RENAME);
  ASSERT_EQ(posted.size(), GetParam().renames ? 1u : 0u);
  for (const auto& message : posted) EXPECT_EQ(message.wParam, GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DelayedRenameKindTest,
                         ::testing::Values(KindCase{"own", 0, true, true, kViewRenameOwn},
                                           KindCase{"received_root", 1, true, false, 0},
                                           KindCase{"received_below", 1, false, true, kViewRenameShared},
                                           KindCase{"sent", 2, false, false, 0},
                                           KindCase{"subscriptions", 3, false, false, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace viewtest
