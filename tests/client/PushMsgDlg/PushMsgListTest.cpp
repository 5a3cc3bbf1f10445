#include <gtest/gtest.h>

#include "PushMsgDlg/CPushMsgList.h"

namespace {

std::vector<tagPushMsgInfo> Messages(std::initializer_list<const wchar_t*> ids) {
  std::vector<tagPushMsgInfo> out;
  for (const wchar_t* id : ids) out.push_back({id, std::wstring(L"title ") + id, L"", L"", L"0", L""});
  return out;
}

}  // namespace

// Paging stops at both ends; the arrows follow the shown position and never show for one.
TEST(PushMsgList, PagesAndArrows) {
  CPushMsgList list;
  list.Add(Messages({L"a"}));
  EXPECT_EQ(list.Caption(), L"Tessaly消息(1/1)");
  EXPECT_FALSE(list.ShowsPrev());
  EXPECT_FALSE(list.ShowsNext());
  list.Add(Messages({L"b", L"c"}));
  EXPECT_EQ(list.Caption(), L"Tessaly消息(1/3)");
  EXPECT_FALSE(list.ShowsPrev());
  EXPECT_TRUE(list.ShowsNext());
  list.Next();
  EXPECT_TRUE(list.ShowsPrev());
  EXPECT_TRUE(list.ShowsNext());
  list.Next();
  list.Next();
  EXPECT_EQ(list.Current().pushMsgId, L"c");
  EXPECT_TRUE(list.ShowsPrev());
  EXPECT_FALSE(list.ShowsNext());
  list.Prev();
  list.Prev();
  list.Prev();
  EXPECT_EQ(list.Current().pushMsgId, L"a");
}

// Removing the last of three shows the new last as 2 of 2; removing the first shows the
// former second as 1 of 2; the middle one leaves the index on its successor.
TEST(PushMsgList, RemovingMovesToTheRightMessage) {
  struct Case {
    int shown;
    const wchar_t* nowShown;
    const wchar_t* caption;
  };
  for (const Case& c : {Case{2, L"b", L"Tessaly消息(2/2)"}, Case{0, L"b", L"Tessaly消息(1/2)"},
                        Case{1, L"c", L"Tessaly消息(2/2)"}}) {
    CPushMsgList list;
    list.Add(Messages({L"a", L"b", L"c"}));
    for (int i = 0; i < c.shown; ++i) list.Next();
    list.RemoveCurrent();
    EXPECT_EQ(list.Current().pushMsgId, c.nowShown) << c.shown;
    EXPECT_EQ(list.Caption(), c.caption) << c.shown;
  }
  CPushMsgList one;
  one.Add(Messages({L"a"}));
  one.RemoveCurrent();
  EXPECT_TRUE(one.Empty());
  one.RemoveCurrent();
  EXPECT_TRUE(one.Empty());
}
