/*
 * Plays an owner and a friend through sharing, links and notifications on the emulator and checks
 * what each of them sees after every step. The share, link and notification classes hold one
 * static session each, so a test must switch with AsOwner or AsFriend before it acts for the other
 * side. Catalog calls use the separate CAas session, which stays with the owner unless a test
 * changes it. The helpers wrap the long positional requests, and the tests build their own folders
 * and files first, then invite or link them, and read the result back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "service/DiskFixture.h"
#include "http/httpx/HttpX.h"
#include "http/request/HttpServerParam.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/disk/CatalogMoveRecords.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/share/IOutLink.h"
#include "server/src/share/IShare.h"
#include "server/src/share/Notify.h"

namespace {

constexpr char kFriend[] = "13922223333";
constexpr char kFriendToken[] = "friend-token-2";
constexpr int kNotSignedIn = 9101;
// Returned when a request names an account other than the one whose token is in use, so List must
// get the name that fits the current session.
constexpr int kForeignAccount = 204009152;
// Appears as text in a sharee's own result, not as the return value of the invitation.
constexpr int kUnknownAccount = 204019404;
constexpr int kShareMissing = 204019406;
constexpr int kLinkMissing = 204039404;
constexpr int kLinkPassword = 204039401;
constexpr int kFolderMissing = 204009406;
constexpr int kFileMissing = 204029400;

// Two accounts of the emulator: the fixture's own (the sharer) and a friend; the share,
// link and notification classes speak for one of them at a time.
class ShareSession : public DiskTest {
 protected:
  // The friend's account has to exist before anyone can be invited. Ending with AsOwner gives each
  // test the same start, even after one that finished as the friend or with a bad token.
  void SetUp() override {
    DiskTest::SetUp();
    AddAccount(kFriend, kFriendToken);
    AsOwner();
  }

  static std::wstring Friend() { return plat::FromUtf8(kFriend); }

  // Moves all three classes together; switching just one would leave link calls speaking for a
  // different account than share calls. The CAas session isn't touched.
  static void As(const std::wstring& account, const std::string& token) {
    const std::wstring base = HttpsUrl("/lumoraApp");
    CIShare::InitIShare(account, base, plat::FromUtf8(token), L"dev", L"");
    CIOutLink::InitIOutLink(account, base, plat::FromUtf8(token), L"dev", L"");
    CNotify::Init(account, base, plat::FromUtf8(token), L"dev");
  }
  static void AsOwner() { As(Account(), kToken); }
  static void AsFriend() { As(Friend(), kFriendToken); }

  // The sharer is the fixture's account whoever is active, so this belongs after AsOwner. Type 0
  // stands for a folder and 1 for a file. The return value covers the call as a whole; each
  // sharee's outcome is in ret.
  static int Invite(const std::wstring& object, const std::wstring& type, const std::wstring& sharee,
                    tagInviteShareRet* ret) {
    return CIShare::inviteShare({Account(), {{sharee, L"1", L"0", L"0", L"0", L""}}, {{object, type, L""}}, L"0"},
                                *ret, nullptr, nullptr);
  }

  // Asks for entries 1 to 100, with sndRcv 1 for shares sent and 0 for shares received. The code
  // is handed out only through rc, so tests about refusals have to pass it.
  static tagGetShareListRsp List(const std::wstring& account, const wchar_t* sndRcv, int* rc = nullptr) {
    tagGetShareListRsp ret;
    const int result =
        CIShare::getShareList({account, sndRcv, L"", L"", L"1", L"100", L"", L"", L"", L""}, ret, nullptr, nullptr);
    if (rc) *rc = result;
    return ret;
  }

  // Callers give either a folder or a file and leave the other empty, which keeps that list empty
  // and yields exactly one link record. The checks don't stop the test, as the function returns a
  // value; callers then read the record with at(0), which throws on an empty list.
  static tagGetOutLinkRet MakeLink(const std::wstring& folder, const std::wstring& file, int encrypt) {
    tagGetOutLinkParam param;
    param.account = Account();
    param.encrypt = encrypt;
    if (!folder.empty()) param.caIDLst.push_back(folder);
    if (!file.empty()) param.coIDLst.push_back(file);
    tagGetOutLinkRet ret;
    EXPECT_EQ(CIOutLink::getOutLink(param, ret, nullptr, nullptr), 0);
    EXPECT_EQ(ret.getOutLinkResSet.size(), 1u);
    return ret;
  }

  // The account field stays empty, so the request itself doesn't say who is browsing. An empty
  // folder opens the top of the link, and entries 1 to 100 are asked for.
  static int Browse(const std::wstring& link, const std::wstring& password, const std::wstring& folder,
                    tagGetOutLinkInfoRes* ret) {
    return CIOutLink::getOutLinkInfo({L"", link, password, folder, 0, 0, 0, 1, 100}, *ret, nullptr);
  }
};

// A folder shared with a friend: the friend sees it with its sharer and member, answers,
// lists the folders inside and leaves; the sharer sees it as sent until it cancels.
TEST_F(ShareSession, FolderSharedAnsweredLeftAndCancelled) {
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  const std::wstring day1 = MakeFolder(trip, L"Day 1");
  PutFile(trip, "map.txt", "north");
  tagInviteShareRet invited;
  ASSERT_EQ(Invite(trip, L"0", Friend(), &invited), 0);
  ASSERT_EQ(invited.shareRspInfoList.size(), 1u);
  EXPECT_EQ(invited.shareRspInfoList[0].shareeInfo.sharee, Friend());
  EXPECT_EQ(invited.shareRspInfoList[0].result, L"0");

  // The sent list is read while the owner's session is still active; after the switch below, the
  // same request would name a foreign account.
  const tagGetShareListRsp sent = List(Account(), L"1");
  ASSERT_EQ(sent.detailShareRspInfoList.size(), 1u);
  EXPECT_EQ(sent.detailShareRspInfoList[0].catalogInfo.catalogName, L"Trip");
  AsFriend();
  int rc = -1;
  tagGetShareListRsp received = List(Friend(), L"0", &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(received.detailShareRspInfoList.size(), 1u);
  // A reference into received, which therefore must stay unchanged while entry is in use.
  const tagDetailShareRspInfo& entry = received.detailShareRspInfoList[0];
  EXPECT_EQ(received.totalNums, L"1");
  EXPECT_EQ(entry.shareInfo.sharer, Account());
  EXPECT_EQ(entry.shareInfo.shareRscID.objID, trip);
  EXPECT_EQ(entry.shareInfo.shareRscID.name, L"Trip");
  ASSERT_EQ(entry.shareInfo.shareeInfoList.size(), 1u);
  EXPECT_EQ(entry.shareInfo.shareeInfoList[0].sharee, Friend());
  EXPECT_EQ(entry.catalogInfo.catalogID, trip);

  tagReplyShareRsp replied;
  // The answer is sent with state 1 and then read back through getShareInfo, so the check covers
  // what the service stored and not just the return code.
  EXPECT_EQ(CIShare::replyShare({Friend(), {trip}, {}, L"1", L"1", L"0"}, replied, nullptr, nullptr), 0);
  tagGetShareInfoRsp info;
  ASSERT_EQ(CIShare::getShareInfo({Friend(), {{trip, L"0", L""}}}, info, nullptr, nullptr), 0);
  ASSERT_EQ(info.shareInfoList.size(), 1u);
  EXPECT_EQ(info.shareInfoList[0].shareeInfoList.at(0).status, L"1");
  tagGetCatalogInfosRes inside;
  ASSERT_EQ(CIShare::getCatalogInfos({Friend(), trip, L"", L"", L"1", L"10"}, inside, nullptr, nullptr), 0);
  // The folder also holds map.txt, yet one entry is expected: this listing returns folders only.
  ASSERT_EQ(inside.catalogInfoList.size(), 1u);
  EXPECT_EQ(inside.catalogInfoList[0].catalogID, day1);

  tagLeaveShareRsp left;
  EXPECT_EQ(CIShare::leaveShare({Friend(), {trip}, {}}, left, nullptr, nullptr), 0);
  EXPECT_TRUE(List(Friend(), L"0").detailShareRspInfoList.empty());
  // Leaving twice is an error, not a silent success, and the folder's contents are closed to the
  // friend from then on.
  EXPECT_EQ(CIShare::leaveShare({Friend(), {trip}, {}}, left, nullptr, nullptr), kShareMissing);
  tagGetCatalogInfosRes closed;
  EXPECT_EQ(CIShare::getCatalogInfos({Friend(), trip, L"", L"", L"1", L"10"}, closed, nullptr, nullptr), kShareMissing);

  AsOwner();
  // The friend has left, so it is invited again; otherwise its empty list at the end would prove
  // nothing about the cancellation.
  ASSERT_EQ(Invite(trip, L"0", Friend(), &invited), 0);
  tagCancelShareRet cancelled;
  EXPECT_EQ(CIShare::cancelShare({Account(), trip, L"0"}, cancelled, nullptr, nullptr), 0);
  EXPECT_TRUE(List(Account(), L"1").detailShareRspInfoList.empty());
  AsFriend();
  EXPECT_TRUE(List(Friend(), L"0").detailShareRspInfoList.empty());
}

// A member deletes below a folder shared with it, by id path as a share's view sends them:
// the file and the inner folder leave the sharer's disk; the shared folder itself and a file
// shared alone are refused.
TEST_F(ShareSession, MemberDeletesBelowASharedFolder) {
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  const std::wstring day1 = MakeFolder(trip, L"Day 1");
  const std::wstring map = PutFile(trip, "map.txt", "north");
  const std::wstring song = PutFile(Root(), "song.mp3", "la la");
  tagInviteShareRet invited;
  ASSERT_EQ(Invite(trip, L"0", Friend(), &invited), 0);
  ASSERT_EQ(Invite(song, L"1", Friend(), &invited), 0);
  // Deleting goes through the catalog class, which takes its account from CAas, so AsFriend
  // wouldn't be enough here.
  CAas::SetTokenInfo(Friend(), plat::FromUtf8(kFriendToken), plat::FromUtf8(kDevice));
  // Sends one delete request and returns its code. The lists are taken by value so that they can
  // be moved into the request.
  const auto remove = [&](std::vector<std::wstring> folders, std::vector<std::wstring> files) {
    MgtVirDirInfoReq req{Friend(), L"00019700101000000054", std::move(folders), std::move(files), 2};
    MgtVirDirInfoRsp rsp;
    return CICatalog::SyncMgtVirDirInfo(req, rsp);
  };
  // The path runs from the owner's root through the shared folder to the file, ids joined by
  // slashes. The bare ids in the next two calls name the shared objects themselves and are
  // answered as missing.
  EXPECT_EQ(remove({}, {Root() + L"/" + trip + L"/" + map}), 0);
  EXPECT_EQ(remove({trip}, {}), kFolderMissing);
  EXPECT_EQ(remove({}, {song}), kFileMissing);
  EXPECT_EQ(remove({Root() + L"/" + trip + L"/" + day1}, {}), 0);
  // The listing must be read as the owner again, since it is the owner's disk that should have
  // lost both entries.
  CAas::SetTokenInfo(Account(), plat::FromUtf8(kToken), plat::FromUtf8(kDevice));
  EXPECT_TRUE(Names(Listing(trip)).empty());
}

// Listings carry each entry's share marks: 1 for a share link, 2 for members, 3 for both,
// and lose them when the link is deleted and the share cancelled.
TEST_F(ShareSession, ListingsMarkSharedEntries) {
  const std::wstring trip = MakeFolder(Root(), L"Trip");
  const std::wstring song = PutFile(Root(), "song.mp3", "la la");
  const std::wstring plan = PutFile(Root(), "plan.txt", "go");
  PutFile(Root(), "plain.txt", "nothing");
  tagInviteShareRet invited;
  ASSERT_EQ(Invite(trip, L"0", Friend(), &invited), 0);
  ASSERT_EQ(Invite(song, L"1", Friend(), &invited), 0);
  // The song now has both a member and a link, so its mark is 3, the sum of 2 for the member and 1
  // for the link. The file plain.txt gets neither and must show 0.
  MakeLink(L"", song, 0);
  const std::wstring linkId = MakeLink(L"", plan, 0).getOutLinkResSet.at(0).linkID;
  // Folders and files go into one map keyed by name, so the names in this test have to differ. A
  // name missing from the listing reads as empty text and fails against the expected digit.
  const auto marks = [] {
    tagGetDiskParam param;
    param.MSISDN = Account();
    param.catalogID = Root();
    tagGetDiskRet ret;
    EXPECT_EQ(CICatalog::GetDisk(param, ret, nullptr, nullptr), 0);
    std::map<std::wstring, std::wstring> byName;
    for (const tagCatalogInfo& f : ret.catalogList) byName[f.catalogName] = f.shareType;
    for (const tagContentInfo& f : ret.contentList) byName[f.contentName] = f.shareType;
    return byName;
  };
  std::map<std::wstring, std::wstring> listed = marks();
  EXPECT_EQ(listed[L"Trip"], L"2");
  EXPECT_EQ(listed[L"song.mp3"], L"3");
  EXPECT_EQ(listed[L"plan.txt"], L"1");
  EXPECT_EQ(listed[L"plain.txt"], L"0");
  tagDelOutLinkRet deleted;
  ASSERT_EQ(CIOutLink::delOutLink({Account(), {linkId}}, deleted, nullptr), 0);
  tagCancelShareRet cancelled;
  ASSERT_EQ(CIShare::cancelShare({Account(), trip, L"0"}, cancelled, nullptr, nullptr), 0);
  listed = marks();
  EXPECT_EQ(listed[L"Trip"], L"0");
  EXPECT_EQ(listed[L"plan.txt"], L"0");
  // The song's share and link weren't touched, so its mark must stay; the two removals may affect
  // only their own entries.
  EXPECT_EQ(listed[L"song.mp3"], L"3");
}

// What the share service refuses: a stranger as sharee (per sharee), a missing object,
// another account's name, a share nobody sent, and a token it does not know.
TEST_F(ShareSession, ShareRefusals) {
  const std::wstring file = PutFile(Root(), "note.txt", "n");
  tagInviteShareRet invited;
  // The call succeeds although its only sharee is unknown. The refusal is in that sharee's result,
  // as the code 204019404 written out as text.
  ASSERT_EQ(Invite(file, L"1", L"13999999999", &invited), 0);
  EXPECT_EQ(invited.shareRspInfoList.at(0).result, std::to_wstring(kUnknownAccount));
  EXPECT_NE(Invite(L"00019700101999999999", L"0", Friend(), &invited), 0);
  int rc = 0;
  // The session is still the owner's while the request names the friend.
  List(Friend(), L"0", &rc);
  EXPECT_EQ(rc, kForeignAccount);
  tagCancelShareRet cancelled;
  // The file exists, but the one invitation for it was refused, so there is no share to cancel.
  EXPECT_EQ(CIShare::cancelShare({Account(), file, L"1"}, cancelled, nullptr, nullptr), kShareMissing);
  // The account name is right and only the token is unknown, which gives a different code from the
  // foreign name above.
  As(Account(), "stale");
  List(Account(), L"1", &rc);
  EXPECT_EQ(rc, kNotSignedIn);
}

// A file shared with a friend is listed with its file record and left by content id.
TEST_F(ShareSession, FileShare) {
  const std::wstring file = PutFile(Root(), "song.mp3", "la la");
  tagInviteShareRet invited;
  ASSERT_EQ(Invite(file, L"1", Friend(), &invited), 0);
  AsFriend();
  const tagGetShareListRsp received = List(Friend(), L"0");
  ASSERT_EQ(received.detailShareRspInfoList.size(), 1u);
  // A shared file is described in contentInfo, where a shared folder uses catalogInfo. Leaving
  // likewise takes its id in the second list, not the first.
  EXPECT_EQ(received.detailShareRspInfoList[0].contentInfo.contentName, L"song.mp3");
  tagLeaveShareRsp left;
  EXPECT_EQ(CIShare::leaveShare({Friend(), {}, {file}}, left, nullptr, nullptr), 0);
}

// A folder link with a password: listed in pages, browsed by a friend only with the
// password, a file fetched through its download address and saved into the friend's disk;
// changed to have no password, then deleted.
TEST_F(ShareSession, FolderLink) {
  const std::wstring album = MakeFolder(Root(), L"Album");
  const std::wstring inner = MakeFolder(album, L"Inner");
  const std::wstring photo = PutFile(album, "a.jpg", "picture bytes");
  PutFile(inner, "b.txt", "inner text");
  // Encrypt 1 asks for a password, and the service makes one of four characters. The record is
  // copied, because the result it comes from ends with this statement.
  const tagOutLinkResOne link = MakeLink(album, L"", 1).getOutLinkResSet.at(0);
  EXPECT_EQ(link.objID, album);
  EXPECT_EQ(link.passwd.size(), 4u);
  EXPECT_NE(link.linkUrl.find(link.linkID), std::wstring::npos);
  MakeLink(L"", photo, 0);
  MakeLink(inner, L"", 0);

  tagGetOutLinkLstRes first;
  // Asks for links 1 to 2, both included. The count must be 3, the number of all links, although
  // the page holds two.
  ASSERT_EQ(CIOutLink::getOutLinkLst({Account(), 0, 0, 0, 1, 2, L"", L""}, first, nullptr, nullptr), 0);
  EXPECT_EQ(first.count, L"3");
  ASSERT_EQ(first.outLinks.size(), 2u);
  EXPECT_EQ(first.outLinks[0].linkID, link.linkID);
  EXPECT_EQ(first.outLinks[0].lkName, L"Album");
  EXPECT_EQ(first.outLinks[0].fNum, 2);
  // Both files under the album count, including the one in the inner folder: 13 bytes of a.jpg and
  // 10 of b.txt make 23.
  EXPECT_EQ(first.outLinks[0].tolSize, 23);
  EXPECT_EQ(first.outLinks[0].passwd, link.passwd);
  tagGetOutLinkLstRes second;
  // The range 3 to 4 reaches past the end, which isn't an error and returns the one link left. It
  // is the link made last, so the list follows the order of creation.
  ASSERT_EQ(CIOutLink::getOutLinkLst({Account(), 0, 0, 0, 3, 4, L"", L""}, second, nullptr, nullptr), 0);
  ASSERT_EQ(second.outLinks.size(), 1u);
  EXPECT_EQ(second.outLinks[0].lkName, L"Inner");

  AsFriend();
  tagGetOutLinkInfoRes browsed;
  EXPECT_EQ(Browse(link.linkID, L"", L"", &browsed), kLinkPassword);
  ASSERT_EQ(Browse(link.linkID, link.passwd, L"", &browsed), 0);
  ASSERT_EQ(browsed.caLst.size(), 1u);
  EXPECT_EQ(browsed.caLst[0].caName, L"Inner");
  ASSERT_EQ(browsed.coLst.size(), 1u);
  EXPECT_EQ(browsed.coLst[0].coName, L"a.jpg");
  EXPECT_EQ(browsed.coLst[0].coSize, 13);
  EXPECT_EQ(browsed.nikeName, Account());
  EXPECT_EQ(browsed.isCreator, L"0");
  tagGetOutLinkInfoRes below;
  ASSERT_EQ(Browse(link.linkID, link.passwd, inner, &below), 0);
  EXPECT_EQ(below.coLst.at(0).coName, L"b.txt");
  // The password is right, but the owner's root lies outside the linked folder, so the link must
  // not open it.
  EXPECT_NE(Browse(link.linkID, link.passwd, Root(), &below), 0);

  tagDlFromOutLinkRes address;
  ASSERT_EQ(CIOutLink::dlFromOutLink({Friend(), link.linkID, {photo}, {}}, address, nullptr), 0);
  int status = -1;
  // The address is fetched with a plain GET, without any of the link classes. A status of 0 means
  // success here; it isn't the HTTP code.
  const std::wstring body =
      CHttpX::SyncClientHTTPServer(tagSyncClientHTTPServerParam(address.redrUrl, L"", L"", L"GET"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(body, L"picture bytes");
  tagDl2DFromOutLinkRes saved;
  // One file and one folder are saved. The totals count the files inside the folder, so they match
  // the link's own 2 files and 23 bytes.
  ASSERT_EQ(CIOutLink::dl2DFromOutLink({Friend(), link.linkID, L"", {photo}, {inner}}, saved, nullptr), 0);
  EXPECT_EQ(saved.result, L"0");
  EXPECT_EQ(saved.fNum, 2);
  EXPECT_EQ(saved.tolSize, 23);
  tagDelOutLinkRet deleted;
  // To someone who doesn't own it, the link is reported as missing. It still exists, which the
  // change and the browsing below rely on.
  EXPECT_EQ(CIOutLink::delOutLink({Friend(), {link.linkID}}, deleted, nullptr), kLinkMissing);

  AsOwner();
  tagModOutLinkRes changed;
  // After this change the link opens without a password and shows the new name and description;
  // the empty String in the answer goes with that.
  ASSERT_EQ(CIOutLink::modOutLink({Account(), link.linkID, 1, L"open now", L"Holiday"}, changed, nullptr), 0);
  EXPECT_EQ(changed.String, L"");
  AsFriend();
  ASSERT_EQ(Browse(link.linkID, L"", L"", &browsed), 0);
  EXPECT_EQ(browsed.lkName, L"Holiday");
  EXPECT_EQ(browsed.desc, L"open now");
  AsOwner();
  EXPECT_EQ(CIOutLink::delOutLink({Account(), {link.linkID}}, deleted, nullptr), 0);
  EXPECT_EQ(Browse(link.linkID, L"", L"", &browsed), kLinkMissing);
}

// Notifications of an own link are recorded per recipient with the service's description;
// another account's link is refused.
TEST_F(ShareSession, NotificationsRecorded) {
  const std::wstring file = PutFile(Root(), "flyer.pdf", "pdf");
  const std::wstring linkId = MakeLink(L"", file, 0).getOutLinkResSet.at(0).linkID;
  tagSendNotifySMSRet sms;
  EXPECT_EQ(CNotify::sendNotifySMS({Account(), 1, linkId, {L"13900000001", L"13900000002"}}, sms, nullptr, nullptr),
            0);
  EXPECT_EQ(sms.desc, L"recorded 2");
  tagSendNotifyEmailRet mail;
  // The address contains angle brackets, so it must survive the escaping of the request and appear
  // escaped once in the records.
  EXPECT_EQ(CNotify::sendNotifyEmail({Account(), 2, linkId, {L"a<b>@example.com"}}, mail, nullptr, nullptr), 0);
  const std::string records = Hook("notify");
  // The fragment ties the second recipient to the link and type, so it matches only if that
  // recipient has a record of its own.
  EXPECT_NE(records.find("kind=\"sms\" link=\"" + plat::ToUtf8(linkId) + "\" type=\"1\">13900000002<"),
            std::string::npos)
      << records;
  EXPECT_NE(records.find("type=\"2\">a&lt;b&gt;@example.com<"), std::string::npos) << records;
  AsFriend();
  EXPECT_EQ(CNotify::sendNotifySMS({Friend(), 1, linkId, {L"13900000001"}}, sms, nullptr, nullptr), kLinkMissing);
  // The same record held the earlier success text, so this also shows that a refusal by the
  // service replaces the description.
  EXPECT_EQ(sms.desc, L"no such link");
}

}  // namespace
