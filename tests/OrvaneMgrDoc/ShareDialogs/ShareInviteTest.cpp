/*
 * Checks the planning of share invitations and the reading of their replies, without a dialog or a
 * service. Plan turns the member rows into batches to send; an Outcome then collects one reply per
 * batch and yields the notice to show and the shared state to record. Because an Outcome
 * accumulates, each scenario starts with a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareDialogs/ShareInvite.h"

namespace {

// The numbers all differ, from 13910000000 upwards, so a number identifies its row.
std::vector<std::wstring> Numbers(int count) {
  std::vector<std::wstring> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(L"139" + std::to_wstring(10000000 + i));
  return numbers;
}

// Gives no text for any code, which makes Notice fall back on its fixed sentences.
std::wstring NoText(int) { return {}; }

}  // namespace

// 120 new members go in batches of 50, 50 and 20 from the last row; the history takes the
// last three rows, last first.
TEST(ShareInviteTest, BatchesFromTheLastRow) {
  const std::vector<std::wstring> rows = Numbers(120);
  const auto batches = shareinvite::Plan(rows, {}, {}, false);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].numbers.size(), 50u);
  EXPECT_EQ(batches[1].numbers.size(), 50u);
  EXPECT_EQ(batches[2].numbers.size(), 20u);
  EXPECT_EQ(batches[0].numbers.front(), rows.back());
  EXPECT_EQ(shareinvite::NewHistory(batches), (std::vector<std::wstring>{rows[119], rows[118], rows[117]}));
}

// Manage mode: kept members are not sent again; removals follow the additions as removals.
TEST(ShareInviteTest, ManageModeSendsOnlyChanges) {
  // A and B were members before and stay, so only N is added and C removed.
  const auto batches = shareinvite::Plan({L"A", L"B", L"N"}, {L"A", L"B", L"C"}, {L"C"}, true);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].numbers, (std::vector<std::wstring>{L"N"}));
  EXPECT_FALSE(batches[0].removal);
  EXPECT_EQ(batches[1].numbers, (std::vector<std::wstring>{L"C"}));
  EXPECT_TRUE(batches[1].removal);
  // With nothing changed there is no batch at all, not an empty one.
  EXPECT_TRUE(shareinvite::Plan({L"A"}, {L"A"}, {}, true).empty());
}

// The notice of the replies.
TEST(ShareInviteTest, NoticeTable) {
  const shareinvite::Batch add{{L"x"}, false};
  struct Case {
    std::vector<std::pair<int, std::vector<std::wstring>>> replies;
    std::wstring notice;
  };
  // Each reply is an overall code and the results per number. One "9470" decides the notice even
  // beside a success; another failed result gives the partial notice beside a success and the
  // failure notice alone.
  const Case cases[] = {
      {{{0, {L"0", L"0"}}}, L""},
      {{{0, {L"9470", L"0"}}}, L"分享给其他用户失败，文件含有敏感词，请修改后重试！"},
      {{{0, {L"0", L"204019404"}}}, L"未全部分享成功，请查看分享记录"},
      {{{0, {L"204019404"}}}, L"分享失败，请稍后重试"},
      {{{2014212, {}}}, L"部分联系人分享失败，请查看分享记录！"},
      {{{0, {L"0"}}, {9000, {}}}, L"部分联系人分享失败，请查看分享记录！"},
      {{{9000, {}}, {9000, {}}}, L"系统繁忙，请稍后再试！"},
  };
  for (const Case& c : cases) {
    shareinvite::Outcome outcome;
    for (const auto& [code, results] : c.replies) outcome.Collect(add, code, results);
    EXPECT_EQ(outcome.Notice(&NoText), c.notice);
  }
  // The same code 9000 as in the last case, but now a text exists for it and replaces the fixed
  // sentence.
  shareinvite::Outcome coded;
  coded.Collect(add, 9000, {});
  EXPECT_EQ(coded.Notice([](int code) { return L"code " + std::to_wstring(code); }), L"code 9000");
}

// A managed share is unshared only when no member is left; a new share is shared once an
// addition succeeded.
TEST(ShareInviteTest, SharedStateKeepsRemainingMembersShared) {
  const shareinvite::Batch add{{L"x"}, false};
  const shareinvite::Batch removal{std::vector<std::wstring>(50, L"r"), true};
  shareinvite::Outcome removedAll;
  removedAll.Collect(removal, 0, std::vector<std::wstring>(50, L"0"));
  // All 50 removals succeeded, yet nothing is recorded. Only the second argument differs in the
  // next check, and it alone turns the result into unshared.
  EXPECT_EQ(removedAll.SharedState(true, true, true), std::nullopt);
  EXPECT_EQ(removedAll.SharedState(true, false, true), std::optional<bool>(false));
  shareinvite::Outcome added;
  added.Collect(add, 0, {L"0"});
  EXPECT_EQ(added.SharedState(false, false, false), std::optional<bool>(true));
  EXPECT_EQ(added.SharedState(true, false, true), std::nullopt);
  shareinvite::Outcome failed;
  // The request as a whole succeeded with code 0, but its only number failed, so the item does not
  // become shared.
  failed.Collect(add, 0, {L"204019404"});
  EXPECT_EQ(failed.SharedState(false, false, false), std::nullopt);
}
