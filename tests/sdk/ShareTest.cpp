/*
 * Exercises the exports for shares, out-links and public accounts, both by direct result and by
 * callback. With a null callback an export has filled the caller's record by the time it returns,
 * so the tests read that record at once. With a callback the answer is collected by Delivered,
 * whose state belongs to the record type, so each use runs in the order Reset, export, Wait, then
 * the reads. The last test sends empty requests and looks only at whether each callback was filed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "QuorelSdk/SdkShare.h"
#include "plat/Text.h"
#include "sdk/CallbackProbe.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"

namespace {

// Kept narrow because AddAccount takes it in this form; the exports need wide strings, which
// Friend() supplies.
constexpr char kFriend[] = "13922223333";
constexpr char kFriendToken[] = "friend-token-2";

// Hands a public-account callback's record (a pointer) on to Delivered.
template <class Record>
void OnPointer(int result, Record* record, void* userData) {
  // A null record is replaced by a default-constructed one, so the call still counts as delivered
  // and shows up as empty fields rather than a crash. Either way the conditional yields a
  // temporary copy, which lives until OnWithData returns.
  Delivered<Record>::OnWithData(result, record != nullptr ? *record : Record{}, userData);
}

class ShareTest : public SdkTest {
 protected:
  static std::wstring Friend() { return plat::FromUtf8(kFriend); }

  // Makes an out-link for one file and returns its entry. The null callback makes the call
  // synchronous, so the entry can be read straight away. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value; a failed call therefore goes on, and the
  // empty-set test below keeps it from indexing nothing.
  static tagOutLinkResOne MakeLink(const std::wstring& file) {
    tagGetOutLinkParam param;
    param.account = Account();
    param.coIDLst.push_back(file);
    tagGetOutLinkRet ret;
    EXPECT_EQ(GetOutLink(param, ret, nullptr, nullptr), 0);
    EXPECT_EQ(ret.getOutLinkResSet.size(), 1u);
    return ret.getOutLinkResSet.empty() ? tagOutLinkResOne{} : ret.getOutLinkResSet[0];
  }
};

// A folder shared with another account: the invitation without a callback fills the
// result record before it returns; the share list with one returns at once and arrives on
// an engine thread with the user data.
TEST_F(ShareTest, ShareInvitedAndListed) {
  AddAccount(kFriend, kFriendToken);
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  tagInviteShareRet invited;
  ASSERT_EQ(InviteShare({Account(), {{Friend(), L"1", L"0", L"0", L"0", L""}}, {{trip, L"0", L""}}, L"0"}, invited,
                        nullptr, nullptr),
            0);
  ASSERT_EQ(invited.shareRspInfoList.size(), 1u);
  EXPECT_EQ(invited.shareRspInfoList[0].shareeInfo.sharee, Friend());

  using Listed = Delivered<tagGetShareListRsp>;
  // Has to come before the export: the reply arrives on another thread, and a later Reset could
  // wipe out a delivery that had already come in.
  Listed::Reset();
  int tag = 0;
  // Passed only to show that the callback form leaves the caller's record alone; it is checked
  // after the delivery, when any write to it would have happened.
  tagGetShareListRsp untouched;
  ASSERT_EQ(
      GetShareList({Account(), L"1", L"", L"", L"1", L"100", L"", L"", L"", L""}, untouched, &Listed::OnWithData, &tag),
      0);
  // ASSERT, since without a delivery the result, thread and record read below would mean nothing.
  ASSERT_TRUE(Listed::Wait());
  EXPECT_EQ(Listed::Result(), 0);
  EXPECT_EQ(Listed::UserData(), &tag);
  EXPECT_NE(Listed::Thread(), std::this_thread::get_id());
  const tagGetShareListRsp listed = Listed::Last();
  ASSERT_EQ(listed.detailShareRspInfoList.size(), 1u);
  EXPECT_EQ(listed.detailShareRspInfoList[0].catalogInfo.catalogName, L"Trip");
  EXPECT_TRUE(untouched.detailShareRspInfoList.empty());
}

// Deleting or changing a link takes no user data of its own: the export puts it into the
// result record, with or without a callback, and the callback finds it there.
TEST_F(ShareTest, LinkUserDataTravelsInTheResultRecord) {
  // Only the addresses matter. Three separate variables let a pointer carried over from another
  // call show up as a mismatch.
  int changedTag = 0;
  int deletedTag = 0;
  int asyncTag = 0;
  const tagOutLinkResOne first = MakeLink(PutFile(Root(), "a.txt", "a"));
  tagModOutLinkRes changed;
  EXPECT_EQ(ModOutLink({Account(), first.linkID, 2, L"open now", L"Holiday"}, changed, nullptr, &changedTag), 0);
  EXPECT_EQ(changed.userData, &changedTag);
  tagDelOutLinkRet deleted;
  EXPECT_EQ(DelOutLink({Account(), {first.linkID}}, deleted, nullptr, &deletedTag), 0);
  EXPECT_EQ(deleted.userData, &deletedTag);

  using Deleted = Delivered<tagDelOutLinkRet>;
  Deleted::Reset();
  const tagOutLinkResOne second = MakeLink(PutFile(Root(), "b.txt", "b"));
  tagDelOutLinkRet pending;
  // Deleted::On has no user-data parameter, unlike OnWithData, so the record's userData field is
  // the only way the tag can reach the callback.
  ASSERT_EQ(DelOutLink({Account(), {second.linkID}}, pending, &Deleted::On, &asyncTag), 0);
  ASSERT_TRUE(Deleted::Wait());
  EXPECT_EQ(Deleted::Result(), 0);
  EXPECT_EQ(Deleted::Last().userData, &asyncTag);
  // Deleting the same link a second time must fail, which shows that the asynchronous deletion
  // really took effect and did not merely report 0.
  tagDelOutLinkRet again;
  EXPECT_NE(DelOutLink({Account(), {second.linkID}}, again, nullptr, nullptr), 0);
}

// Public accounts: listed synchronously into the caller's record (a null record reads
// nothing), subscribed asynchronously with the record and user data through the callback.
TEST_F(ShareTest, PublicAccountsListedAndSubscribed) {
  // Used twice: first without a subflag for the full list, then with subflag 1 once the
  // subscription has been answered.
  tagGetPublicAccReq all;
  all.account = Account();
  tagGetPubAccRspList listed;
  ASSERT_EQ(GetPublicAcc(all, &listed, nullptr, nullptr), 0);
  EXPECT_EQ(listed.resultCode, L"0");
  EXPECT_EQ(listed.totalNum, 6);
  // With neither a record nor a callback there is nowhere to put the list, so the return code is
  // all that can be checked.
  EXPECT_EQ(GetPublicAcc(all, nullptr, nullptr, nullptr), 0);

  using Subscribed = Delivered<tagCrtPubAccRsp>;
  Subscribed::Reset();
  int tag = 0;
  // The record argument is null, so the outcome can only come through the callback. This export
  // hands its callback a pointer to the record, which is why OnPointer stands between it and
  // Delivered.
  ASSERT_EQ(CrtPublicAcc({Account(), {L"pa002"}, L"2"}, nullptr, AsCallback(&OnPointer<tagCrtPubAccRsp>), &tag), 0);
  ASSERT_TRUE(Subscribed::Wait());
  EXPECT_EQ(Subscribed::Result(), 0);
  EXPECT_EQ(Subscribed::UserData(), &tag);
  ASSERT_EQ(Subscribed::Last().results.size(), 1u);
  EXPECT_EQ(Subscribed::Last().results[0].retCode, L"0");
  // Narrows the list to the one account subscribed above. The Wait before it matters, as listing
  // earlier could run ahead of the subscription.
  all.subflag = L"1";
  tagGetPubAccRspList mine;
  ASSERT_EQ(GetPublicAcc(all, &mine, nullptr, nullptr), 0);
  ASSERT_EQ(mine.pubAccList.size(), 1u);
  EXPECT_EQ(mine.pubAccList[0].pubaccount, L"pa002");
}

// One export and the probe it is given. The callback field and the call must use the same probe
// number, or the check looks for a pointer that was never passed.
struct FilingCase {
  const char* name;
  void* callback;
  std::function<void()> call;
};

// Every export files the callback it is given under its operation's code, so that a reply
// without a code of its own still reaches it.
TEST_F(ShareTest, GivenCallbacksAreFiled) {
  // Probe numbers run from 100 to 120, one for each export, so a callback filed by one case cannot
  // satisfy another. A new case needs an unused number, written both in Make and inside its
  // lambda.
  const FilingCase cases[] = {
      {"authGetToken", CallbackProbe::Make<100>(),
       [] {
         tagAuthGetTokenRet ret;
         authGetToken({}, ret, CallbackProbe::Make<100>(), nullptr);
       }},
      {"groupGetList", CallbackProbe::Make<101>(),
       [] {
         tagGroupGetListRet ret;
         groupGetList({}, ret, CallbackProbe::Make<101>(), nullptr);
       }},
      {"itemGetList", CallbackProbe::Make<102>(),
       [] {
         tagItemGetListRet ret;
         itemGetList({}, ret, CallbackProbe::Make<102>(), nullptr);
       }},
      {"sendNotifySMS", CallbackProbe::Make<103>(),
       [] {
         tagSendNotifySMSRet ret;
         // As gives the probe the typed signature this export declares, while Make gives the
         // untyped pointer that the lookup compares. The exports above take the untyped pointer
         // directly.
         sendNotifySMS({}, ret, CallbackProbe::As<103, RequestCallback<tagSendNotifySMSRet>>(), nullptr);
       }},
      {"sendNotifyEmail", CallbackProbe::Make<104>(),
       [] {
         tagSendNotifyEmailRet ret;
         sendNotifyEmail({}, ret, CallbackProbe::As<104, RequestCallback<tagSendNotifyEmailRet>>(), nullptr);
       }},
      {"GetOutLink", CallbackProbe::Make<105>(),
       [] {
         tagGetOutLinkRet ret;
         GetOutLink({}, ret, CallbackProbe::As<105, RequestCallback<tagGetOutLinkRet>>(), nullptr);
       }},
      {"DelOutLink", CallbackProbe::Make<106>(),
       [] {
         tagDelOutLinkRet ret;
         DelOutLink({}, ret, CallbackProbe::As<106, RequestCallback<tagDelOutLinkRet>>(), nullptr);
       }},
      {"GetOutLinkLst", CallbackProbe::Make<107>(),
       [] {
         tagGetOutLinkLstRes ret;
         // The callback type follows the export: some signatures carry user data as a parameter,
         // others do not, even where the export itself accepts a user-data pointer, as DelOutLink
         // does.
         GetOutLinkLst({}, ret, CallbackProbe::As<107, RequestCallbackWithUserData<tagGetOutLinkLstRes>>(), nullptr);
       }},
      {"Dl2DFromOutLink", CallbackProbe::Make<108>(),
       [] {
         tagDl2DFromOutLinkRes ret;
         Dl2DFromOutLink({}, ret, CallbackProbe::As<108, RequestCallback<tagDl2DFromOutLinkRes>>());
       }},
      {"GetOutLinkInfo", CallbackProbe::Make<109>(),
       [] {
         tagGetOutLinkInfoRes ret;
         GetOutLinkInfo({}, ret, CallbackProbe::As<109, RequestCallback<tagGetOutLinkInfoRes>>());
       }},
      {"DlFromOutLink", CallbackProbe::Make<110>(),
       [] {
         tagDlFromOutLinkRes ret;
         DlFromOutLink({}, ret, CallbackProbe::As<110, RequestCallback<tagDlFromOutLinkRes>>());
       }},
      {"ModOutLink", CallbackProbe::Make<111>(),
       [] {
         tagModOutLinkRes ret;
         ModOutLink({}, ret, CallbackProbe::As<111, RequestCallback<tagModOutLinkRes>>(), nullptr);
       }},
      {"InviteShare", CallbackProbe::Make<112>(),
       [] {
         tagInviteShareRet ret;
         InviteShare({}, ret, CallbackProbe::As<112, RequestCallbackWithUserData<tagInviteShareRet>>(), nullptr);
       }},
      {"CancelShare", CallbackProbe::Make<113>(),
       [] {
         tagCancelShareRet ret;
         CancelShare({}, ret, CallbackProbe::As<113, RequestCallbackWithUserData<tagCancelShareRet>>(), nullptr);
       }},
      {"GetShareList", CallbackProbe::Make<114>(),
       [] {
         tagGetShareListRsp ret;
         GetShareList({}, ret, CallbackProbe::As<114, RequestCallbackWithUserData<tagGetShareListRsp>>(), nullptr);
       }},
      {"GetShareInfo", CallbackProbe::Make<115>(),
       [] {
         tagGetShareInfoRsp ret;
         GetShareInfo({}, ret, CallbackProbe::As<115, RequestCallbackWithUserData<tagGetShareInfoRsp>>(), nullptr);
       }},
      {"LeaveShare", CallbackProbe::Make<116>(),
       [] {
         tagLeaveShareRsp ret;
         LeaveShare({}, ret, CallbackProbe::As<116, RequestCallbackWithUserData<tagLeaveShareRsp>>(), nullptr);
       }},
      {"ReplyShare", CallbackProbe::Make<117>(),
       [] {
         tagReplyShareRsp ret;
         ReplyShare({}, ret, CallbackProbe::As<117, RequestCallbackWithUserData<tagReplyShareRsp>>(), nullptr);
       }},
      {"GetCatalogInfos", CallbackProbe::Make<118>(),
       [] {
         tagGetCatalogInfosRes ret;
         GetCatalogInfos({}, ret, CallbackProbe::As<118, RequestCallbackWithUserData<tagGetCatalogInfosRes>>(),
                         nullptr);
       }},
      {"GetPublicAcc", CallbackProbe::Make<119>(),
       [] { GetPublicAcc({}, nullptr, CallbackProbe::Make<119>(), nullptr); }},
      {"CrtPublicAcc", CallbackProbe::Make<120>(),
       [] { CrtPublicAcc({}, nullptr, CallbackProbe::Make<120>(), nullptr); }},
  };
  for (const FilingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambdas drop the export's return code, because an empty request need not succeed for its
    // callback to be filed.
    c.call();
    // Checked without waiting for a reply, so the filing must be done by the time the export
    // returns. EXPECT lets the remaining exports run after a failure.
    EXPECT_TRUE(CallbackProbe::Filed(c.callback));
  }
}

}  // namespace
