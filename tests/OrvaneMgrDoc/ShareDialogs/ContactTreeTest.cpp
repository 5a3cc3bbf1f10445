#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ShareDialogs/CShareFriendDlg.h"
#include "ShareDialogs/CUserTreeCtrl.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

namespace {

// The tree's owner: answers the count queries with count and keeps what the tree posts.
class TreeOwner final : public plat::ui::Window {
 public:
  int count = 0;
  struct Told {
    bool checked;
    tagContactItem item;
  };
  std::vector<Told> told;

  TreeOwner() { CreateEx(0, L"TreeOwner", L"", plat::ui::WS_POPUP, plat::ui::RECT{0, 0, 400, 400}, nullptr); }
  ~TreeOwner() override { DestroyWindow(); }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (message == WM_MEMBER_COUNT || message == WM_RECIPIENT_COUNT) {
      *reinterpret_cast<int*>(wParam) = count;
      return 1;
    }
    if (message == WM_CONTACT_CHECK) {
      const std::unique_ptr<tagContactItem> item(reinterpret_cast<tagContactItem*>(lParam));
      told.push_back({wParam != 0, *item});
      return 1;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
};

tagContactItem Row(int kind, int group, const std::wstring& number, const std::wstring& name) {
  tagContactItem item;
  item.kind = kind;
  item.groupId = group;
  item.number = number;
  item.name = name;
  return item;
}

class ContactTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(popup_.Create(owner_.GetSafeHwnd(), plat::ui::RECT{0, 0, 320, 400}, owner_.GetSafeHwnd(), 0));
    plat::ui::ShowWindow(owner_.GetSafeHwnd(), plat::ui::SW_SHOW);
    plat::ui::ShowWindow(popup_.GetSafeHwnd(), plat::ui::SW_SHOW);
    Tree().AddRow(Row(kRowGroup, 2, L"", L"同事"));
    Tree().AddRow(Row(kRowContact, 2, L"13700000001", L"甲"));
    Tree().AddRow(Row(kRowContact, 2, L"13700000002", L"乙"));
    Tree().AddRow(Row(kRowGroup, 1, L"", L"朋友"));
    for (int i = 0; i < 30; ++i) {
      Tree().AddRow(Row(kRowContact, 1, L"1390000" + std::to_wstring(1000 + i), L"友" + std::to_wstring(i)));
    }
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  CUserTreeCtrl& Tree() { return popup_.Tree(); }
  // A click on the row: on its check box, or on its name.
  void Click(int kind, int group, const std::wstring& number, bool onBox) {
    const plat::ui::RECT r = Tree().RowRect(kind, group, number);
    ASSERT_NE(r.bottom, 0) << "row not shown";
    const int x = onBox ? r.left + 7 + 7 : r.left + 120;
    QTest::mouseClick(Tree().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(x, (r.top + r.bottom) / 2));
    support::PumpPosted();
  }

  std::vector<std::wstring> notices_;
  TreeOwner owner_;
  CShareFriendDlg popup_{[this](const std::wstring& text) { notices_.push_back(text); }};
};

}  // namespace

// A group of 30 cannot be ticked over 171 members; with 170 it can, ticking its contacts and
// telling the owner with a copy of the group's row.
TEST_F(ContactTreeTest, GroupTickKeepsTheMemberLimit) {
  owner_.count = 171;
  Click(kRowGroup, 1, L"", true);
  EXPECT_FALSE(Tree().IsChecked(kRowGroup, 1, L""));
  EXPECT_EQ(notices_, (std::vector<std::wstring>{L"成员人数超过200，请重新选择"}));
  EXPECT_TRUE(owner_.told.empty());
  owner_.count = 170;
  Click(kRowGroup, 1, L"", true);
  EXPECT_TRUE(Tree().IsChecked(kRowGroup, 1, L""));
  EXPECT_TRUE(Tree().IsChecked(kRowContact, 1, L"13900001000"));
  ASSERT_EQ(owner_.told.size(), 1u);
  EXPECT_TRUE(owner_.told[0].checked);
  EXPECT_EQ(owner_.told[0].item.kind, kRowGroup);
}

// Ticking the last unticked contact ticks its group; unticking one unticks it; a click on a
// group's name folds it without ticking.
TEST_F(ContactTreeTest, GroupFollowsItsContactsAndFolds) {
  Click(kRowContact, 2, L"13700000001", false);
  EXPECT_FALSE(Tree().IsChecked(kRowGroup, 2, L""));
  Click(kRowContact, 2, L"13700000002", false);
  EXPECT_TRUE(Tree().IsChecked(kRowGroup, 2, L""));
  Click(kRowContact, 2, L"13700000001", false);
  EXPECT_FALSE(Tree().IsChecked(kRowGroup, 2, L""));
  ASSERT_EQ(owner_.told.size(), 3u);
  EXPECT_FALSE(owner_.told[2].checked);
  EXPECT_EQ(owner_.told[2].item.number, L"13700000001");

  Click(kRowGroup, 1, L"", false);
  EXPECT_FALSE(Tree().IsChecked(kRowGroup, 1, L""));
  EXPECT_EQ(Tree().RowRect(kRowContact, 1, L"13900001000").bottom, 0);
}

// In recipient mode one contact more than 50 is refused; the owner's ticks set rows without
// a message.
TEST_F(ContactTreeTest, RecipientLimitAndSilentTicks) {
  Tree().SetMode(1);
  owner_.count = 50;
  Click(kRowContact, 2, L"13700000001", false);
  EXPECT_FALSE(Tree().IsChecked(kRowContact, 2, L"13700000001"));
  EXPECT_EQ(notices_, (std::vector<std::wstring>{L"分享的邮箱或手机数超过50，请重新选择"}));
  Tree().SetContactCheck(Row(0, 2, L"13700000002", L""), true);
  EXPECT_TRUE(Tree().IsChecked(kRowContact, 2, L"13700000002"));
  support::PumpPosted();
  EXPECT_TRUE(owner_.told.empty());
}

// The owner's copy outlives the tree's rows: rebuilt before the post is handled, the owner
// still reads the record it was told.
TEST_F(ContactTreeTest, PostedRecordIsTheOwnersCopy) {
  const plat::ui::RECT r = Tree().RowRect(kRowContact, 2, L"13700000001");
  QTest::mouseClick(Tree().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 120, (r.top + r.bottom) / 2));
  Tree().Clear();
  support::PumpPosted();
  ASSERT_EQ(owner_.told.size(), 1u);
  EXPECT_EQ(owner_.told[0].item.name, L"甲");
}
