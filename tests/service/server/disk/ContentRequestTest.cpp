/*
 * Sends CIContent's requests and checks both sides of the exchange: the body that went out, often
 * to the last character, and the record or code that came back. Most tests store a file with
 * PutFile, put the id it returns into a request, and read the sent bodies back through Bodies or
 * Requests for kContentPath. back() there is the latest request, so it must be read before the
 * next call on that path. A synchronous call returns the final code; an asynchronous one returns 0
 * once queued and hands the outcome to a callback, on which the last test waits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/disk/IContent.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

// Expected bodies are written as kDeclaration + (text + std::string + ...). The inner parentheses
// are needed: they build a std::string first, whereas adding this array straight to a literal
// would add two pointers and not compile.
constexpr char kDeclaration[] = "<?xml version='1.0' encoding='UTF-8'?>";

using ContentRequest = DiskTest;

// Fills in the id and the owner only. The other fields keep their defaults and can still show up
// in the request, as the empty entryShareCatalogID element in HeaderBlock does.
tagGetContentInfoParam FileQuery(const std::wstring& id) {
  tagGetContentInfoParam param;
  param.contentID = id;
  param.ownerMSISDN = DiskTest::Account();
  return param;
}

tagGetThbnlURLParam Thumbnail(const std::wstring& id, const std::wstring& size) {
  tagGetThbnlURLParam param;
  param.msisdn = DiskTest::Account();
  param.contentID = id;
  // The size is a list in the record, so a single size goes in as a list of one.
  param.picSize = {size};
  return param;
}

// Queries one file synchronously. The code is dropped unless the caller passes result, so a failed
// query then shows only as unexpected fields in the returned record. Each call also adds a request
// to the content path and becomes what back() returns there.
tagGetContentInfoRet Info(const std::wstring& id, int* result = nullptr) {
  const tagGetContentInfoParam param = FileQuery(id);
  tagGetContentInfoRet ret;
  const int rc = CIContent::GetContentInfo(param, ret, false);
  if (result) *result = rc;
  return ret;
}

// Before any init: -2, or -1 for the version requests and the download to the disk.
TEST(ContentNotInit, ResultsPerOperation) {
  // The checks run in a process of their own, because CIContent's set-up is class-wide and an
  // earlier test may already have done it in this one.
  EXPECT_IN_FRESH_PROCESS([] {
    tagGetContentInfoRet info;
    std::vector<tagGetContentInfoRet> versions;
    tagDownloadToDiskRet toDisk;
    tagSetCtnCtlgOpenRet open;
    // The chain stops at the first wrong code, so the final check is reached only after all five
    // calls were refused; it then shows that none of them sent anything. The version management
    // call asks for its asynchronous form, and still gets -1 directly as its return value.
    return CIContent::GetContentInfo({}, info, false) == -2 && CIContent::getFileVerInfo({}, versions, nullptr, false,
                                                                                        nullptr) == -1 &&
           CIContent::mgtFileVerInfo({}, nullptr, true, nullptr) == -1 &&
           CIContent::DownloadToDisk({}, toDisk, false) == -1 && CIContent::SetCtnCtlgOpen({}, open, false) == -2 &&
           NothingSentTo("/lumoraApp/devapp/IContent");
  }());
}

// The class's header block: its own user-agent line, no Accept line of its own (the HTTP
// library adds its default), the session.
TEST_F(ContentRequest, HeaderBlock) {
  const std::wstring id = PutFile(Root(), "a.txt", "abc");
  Info(id);
  const auto sent = Requests(kContentPath);
  // Storing the file leaves no request on the content path, so the single one is Info's. ASSERT,
  // because sent[0] is read below.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("User-Agent"), "OJM 2.0/PC 2.3.0310");
  // Tested by inequality, so that the test does not depend on the library's default value.
  EXPECT_NE(sent[0].Header("Accept"), "text/xml");
  EXPECT_EQ(sent[0].Header("x-deviceID"), kDevice);
  EXPECT_EQ(sent[0].scheme, "https");
  // Pins details that are easy to tidy away by mistake: the capital C in ContentID, the empty
  // element for the unset catalog id, and the blank before the closing bracket in both the opening
  // and the closing ownerMSISDN tag.
  EXPECT_EQ(sent[0].body, kDeclaration + ("<getContentInfo><ContentID>" + plat::ToUtf8(id) +
                                          "</ContentID><entryShareCatalogID></entryShareCatalogID><ownerMSISDN >" +
                                          kAccount + "</ownerMSISDN ></getContentInfo>"));
}

// One file's record: body size and digest as stored, its version, a picture's addresses;
// an unknown id is the service's code and a set flag adds the ignore-event line.
TEST_F(ContentRequest, SingleFile) {
  const std::wstring id = PutFile(Root(), "photo.JPG", "picture bytes");
  const tagGetContentInfoRet info = Info(id);
  EXPECT_EQ(info.contentName, L"photo.JPG");
  // "picture bytes" is 7 + 1 + 5 = 13 characters, one byte each.
  EXPECT_EQ(info.contentSize, L"13");
  EXPECT_EQ(info.digest, L"37C13A379C47C97B9847A7882B175C5A");  // MD5 of the body
  EXPECT_EQ(info.fileVersion, L"1");
  // The suffix comes back in lower case although the name keeps its "JPG".
  EXPECT_EQ(info.contentSuffix, L"jpg");
  EXPECT_EQ(info.contentType, L"1");
  EXPECT_NE(info.thumbnailURL.find(L"/thumbnail/" + id), std::wstring::npos);
  int rc = 0;
  Info(L"00030000000000009999", &rc);
  EXPECT_EQ(rc, 204029400);
  // Filled by position: the id first and the owner third, as in FileQuery, and last the flag that
  // adds the extra header line.
  tagGetContentInfoParam param{id, L"", Account(), L"", true};
  tagGetContentInfoRet ret;
  ASSERT_EQ(CIContent::GetContentInfo(param, ret, false), 0);
  EXPECT_EQ(Requests(kContentPath).back().Header("x-EventID"), "IGNORE_EVENT");
}

// Versions: every stored body, newest first; the request names the account and the id.
TEST_F(ContentRequest, Versions) {
  const std::wstring id = PutFile(Root(), "v.txt", "one");
  // The same name in the same folder adds a version to the stored file instead of making a second
  // file, so the id from the first call still finds both bodies.
  PutFile(Root(), "v.txt", "second");
  // Starts with one entry on purpose: the size of 2 below shows that the answer replaces the list,
  // since appending would give 3.
  std::vector<tagGetContentInfoRet> list(1);
  tagGetContentInfoParam query = FileQuery(id);
  // The version request has no element for this field, and the exact body below proves that the
  // value is not sent.
  query.entryShareCatalogID = L"ignored";
  ASSERT_EQ(CIContent::getFileVerInfo(query, list, nullptr, false, nullptr), 0);
  EXPECT_EQ(Bodies(kContentPath).back(),
            kDeclaration + ("<getFileVerInfo><getFileVerInfoReq><account>" + std::string(kAccount) +
                            "</account><contentID>" + plat::ToUtf8(id) + "</contentID></getFileVerInfoReq>"
                            "</getFileVerInfo>"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].fileVersion, L"2");
  EXPECT_EQ(list[0].contentSize, L"6");
  EXPECT_EQ(list[1].fileVersion, L"1");
  EXPECT_EQ(list[1].contentSize, L"3");
  // A failed query leaves the list from the previous answer as it was, so callers must look at the
  // code and not at the list's size.
  EXPECT_EQ(CIContent::getFileVerInfo(FileQuery(L"00030000000000009999"), list, nullptr, false, nullptr), -50);
  EXPECT_EQ(list.size(), 2u);
}

// Managing versions: 1 makes an old body current again, 2 deletes a version; deleting the
// current one is refused, which the reader turns into -50.
TEST_F(ContentRequest, ManageVersions) {
  const std::wstring id = PutFile(Root(), "m.txt", "one");
  PutFile(Root(), "m.txt", "second");
  tagContentInfo old;
  old.contentID = id;
  old.fileVersion = L"1";
  // The parameter holds the account, the versions to act on and the operation. Of each
  // tagContentInfo only the id and the version number reach the request.
  ASSERT_EQ(CIContent::mgtFileVerInfo({Account(), {old}, L"1"}, nullptr, false, nullptr), 0);
  EXPECT_EQ(Bodies(kContentPath).back(),
            kDeclaration + ("<mgtFileVer><mgtFileVerReq><account>" + std::string(kAccount) +
                            "</account><liteFileVerInfoList length=\"1\"><liteFileVerInfo><contentID>" +
                            plat::ToUtf8(id) + "</contentID><fileVersion>1</fileVersion></liteFileVerInfo>"
                            "</liteFileVerInfoList><opr>1</opr></mgtFileVerReq></mgtFileVer>"));
  // Restoring does not reuse the old number. Version 1 was "one" (3 bytes) and version 2 "second"
  // (6 bytes); making 1 current again adds version 3, which has 3 bytes.
  const tagGetContentInfoRet now = Info(id);
  EXPECT_EQ(now.fileVersion, L"3");
  EXPECT_EQ(now.contentSize, L"3");
  // Version 3 is now the current one, so the same delete that works for version 2 is refused for
  // it.
  old.fileVersion = L"3";
  EXPECT_EQ(CIContent::mgtFileVerInfo({Account(), {old}, L"2"}, nullptr, false, nullptr), -50);
  old.fileVersion = L"2";
  EXPECT_EQ(CIContent::mgtFileVerInfo({Account(), {old}, L"2"}, nullptr, false, nullptr), 0);
  std::vector<tagGetContentInfoRet> list;
  ASSERT_EQ(CIContent::getFileVerInfo(FileQuery(id), list, nullptr, false, nullptr), 0);
  // Versions 1, 2 and 3 existed; the refused delete removed nothing and the other removed 2, so 1
  // and 3 remain.
  EXPECT_EQ(list.size(), 2u);
}

// Files by type and by suffix: the whole disk, paged, with the count of all matches; the
// request elements with a trailing blank keep it.
TEST_F(ContentRequest, FilesByTypeAndSuffix) {
  const std::wstring sub = MakeFolder(Root(), L"Sub");
  // The sizes are 1, 2, 3 and 4 bytes, all different, so sorting by size has one right order. Two
  // files are in the root and two in the folder, which shows whether a query looks below the root.
  PutFile(Root(), "a.jpg", "1");
  PutFile(sub, "b.png", "22");
  PutFile(sub, "c.txt", "333");
  PutFile(Root(), "d.PNG", "4444");
  tagGetContentInfosByTypeParam byType;
  byType.userMSISDN = Account();
  byType.contentType = L"1";
  byType.contentSortType = L"2";
  byType.sortDirection = L"1";
  // Positions count from 1 and both ends belong to the page, so 1 to 2 asks for two files.
  byType.startNumber = L"1";
  byType.endNumber = L"2";
  tagGetContentInfosByTypeRet pictures;
  ASSERT_EQ(CIContent::GetContentInfosByType(byType, pictures, false), 0);
  EXPECT_NE(Bodies(kContentPath).back().find("<getContentInfosByType><userMSISDN >"), std::string::npos);
  // With no tag set the element is left out altogether, not sent empty.
  EXPECT_EQ(Bodies(kContentPath).back().find("<tag>"), std::string::npos);
  // nodeCount counts all matches, here a.jpg, b.png and d.PNG, while length is the size of this
  // page. The text file is not of the requested type.
  EXPECT_EQ(pictures.nodeCount, 3);
  EXPECT_EQ(pictures.length, 2);
  ASSERT_EQ(pictures.contentList.size(), 2u);
  EXPECT_EQ(pictures.contentList[0].contentName, L"d.PNG");  // largest first
  tagGetAllContentInfosBySuffixParam bySuffix;
  bySuffix.MSISDN = Account();
  // Several suffixes are joined by commas. Case does not matter: b.png, c.txt and d.PNG match,
  // which makes 3.
  bySuffix.contentSuffix = L"png,txt";
  tagGetAllContentInfosBySuffixRet found;
  ASSERT_EQ(CIContent::GetAllContentInfosBySuffix(bySuffix, found, false), 0);
  EXPECT_NE(Bodies(kContentPath).back().find("<getAllContentInfosBySuffix><MSISDN >"), std::string::npos);
  EXPECT_EQ(found.nodeCount, L"3");
  EXPECT_EQ(found.contentList.size(), 3u);
  tagGetCntNumGroupBySuffixRet counts;
  // This count is for the given folder alone, so d.PNG in the root is left out and png stays at 1.
  ASSERT_EQ(CIContent::GetCntNumGroupBySuffix({Account(), sub}, counts, false), 0);
  EXPECT_EQ(counts.countText, L"png:1;txt:1");
}

// Thumbnail addresses: the two lists of the several-files request are both named "array";
// unknown files get no entry.
TEST_F(ContentRequest, Thumbnails) {
  const std::wstring id = PutFile(Root(), "p.jpg", "p");
  // The texts c, f, s and n differ so that a swapped field would show; the check below ties the
  // first of them to cutType.
  tagGetMutiCtnThbnlURLsParam param{Account(), {id, L"00030000000000009999"}, {L"64", L"128"}, L"c", L"f", L"s", L"n"};
  tagGetMutiCtnThbnlURLsRet ret;
  ASSERT_EQ(CIContent::GetMutiCtnThbnlURLs(param, ret, false), 0);
  EXPECT_NE(Bodies(kContentPath).back().find("<array length=\"2\"><contentid>" + plat::ToUtf8(id) +
                                             "</contentid><contentid>00030000000000009999</contentid></array>"
                                             "<array length=\"2\"><picSize>64</picSize><picSize>128</picSize></array>"
                                             "<cutType>c</cutType>"),
            std::string::npos);
  // Two ids were asked for and one is known. An entry therefore has to be matched by its
  // contentID, not by its position in the request.
  ASSERT_EQ(ret.array.size(), 1u);
  EXPECT_EQ(ret.array[0].contentID, id);
  // Each entry has one address per requested size, in the order of the request: index 1 belongs to
  // 128.
  ASSERT_EQ(ret.array[0].url.size(), 2u);
  EXPECT_NE(ret.array[0].url[1].find(L"size=128"), std::wstring::npos);
  tagGetThbnlURLRet one;
  ASSERT_EQ(CIContent::GetThbnlURL(Thumbnail(id, L"32"), one, false), 0);
  ASSERT_EQ(one.array.size(), 1u);
}

// Outside access sends the stored user as the account and reads the first entry; the save
// address needs an existing folder.
TEST_F(ContentRequest, OutsideAccessAndSaveAddress) {
  const std::wstring a = PutFile(Root(), "first.txt", "12345");
  const std::wstring b = PutFile(Root(), "second.txt", "x");
  // The account given here is replaced, as the exact body below shows. Two ids go out so that the
  // single record returned can be recognised as the first file's.
  tagGetCtnOutAccessInfoParam param{L"never sent", {a, b}};
  tagGetCtnOutAccessInfoRet ret;
  ASSERT_EQ(CIContent::GetCtnOutAccessInfo(param, ret), 0);
  EXPECT_EQ(Bodies(kContentPath).back(),
            kDeclaration + ("<getCtnOutAccessInfo><MSISDN >" + std::string(kAccount) + "</MSISDN ><contentIDs length="
                            "\"2\"><ID>" + plat::ToUtf8(a) + "</ID><ID>" + plat::ToUtf8(b) + "</ID></contentIDs>"
                            "</getCtnOutAccessInfo>"));
  EXPECT_EQ(ret.contentName, L"first.txt");
  EXPECT_EQ(ret.contentSize, L"5");
  EXPECT_EQ(ret.ownerUserID, L"u" + Account());
  tagGetSaveUrlRet save;
  ASSERT_EQ(CIContent::GetSaveUrl({Account(), Root(), a, L"n"}, save, false), 0);
  EXPECT_EQ(save.contentID, a);
  EXPECT_FALSE(save.saveUrl.empty());
  // Same request with a folder that does not exist: the service's code reaches the caller
  // unchanged.
  EXPECT_EQ(CIContent::GetSaveUrl({Account(), L"00020000000000009999", a, L"n"}, save, false), 204009406);
}

// A synchronous-only request whose exchange fails reads an empty reply: -1.
TEST_F(ContentRequest, SyncOnlyTransportFailure) {
  // Points the whole class at a local port where no service is expected, so every CIContent call
  // below fails before there is a reply to read.
  CIContent::InitIContent(Account(), L"http://127.0.0.1:1/lumoraApp", plat::FromUtf8(kToken), L"d", L"");
  tagGetThbnlURLRet one;
  tagGetSaveUrlRet save;
  EXPECT_EQ(CIContent::GetThbnlURL(Thumbnail(L"x", L"32"), one, false), -1);
  EXPECT_EQ(CIContent::GetSaveUrl({Account(), Root(), L"x", L"n"}, save, false), -1);
  tagGetContentInfoRet info;
  // This operation also has an asynchronous form and reports the failed exchange itself. The exact
  // value is left open; it only has to differ from success, from -1 and from the -50 of a reply
  // without a result.
  const int rc = CIContent::GetContentInfo(FileQuery(L"x"), info, false);
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, -1);
  EXPECT_NE(rc, -50);
}

// Editing one file: name, description and tags; a taken name or a bad one is refused.
TEST_F(ContentRequest, UpdateOne) {
  const std::wstring id = PutFile(Root(), "old.txt", "o");
  PutFile(Root(), "taken.txt", "t");
  tagUpdateContentInfoParam param;
  param.MSISDN = Account();
  param.contentID = id;
  param.contentName = L"new.txt";
  param.Desc = L"about it";
  param.tagList = {L"t1", L"t2"};
  tagUpdateContentInfoRet ret;
  ASSERT_EQ(CIContent::UpdateContentInfo(param, ret, false, nullptr), 0);
  EXPECT_EQ(Bodies(kContentPath).back(),
            kDeclaration + ("<updateContentInfo><MSISDN >" + std::string(kAccount) + "</MSISDN ><contentID>" +
                            plat::ToUtf8(id) + "</contentID><contentName>new.txt</contentName><Desc>about it</Desc>"
                            "<tagList length=\"2\"><tag>t1</tag><tag>t2</tag></tagList></updateContentInfo>"));
  EXPECT_EQ(ret.contentName, L"new.txt");
  EXPECT_EQ(ret.fileEtag, L"2");
  // The update's reply gives back only the name and the entity tag, so the description and tags
  // are checked with a fresh query.
  const tagGetContentInfoRet info = Info(id);
  EXPECT_EQ(info.contentDesc, L"about it");
  EXPECT_EQ(info.contentTAGList, (std::vector<std::wstring>{L"t1", L"t2"}));
  // The same record is sent again with only the name changed, so the name alone causes each of the
  // two refusals.
  param.contentName = L"taken.txt";
  EXPECT_EQ(CIContent::UpdateContentInfo(param, ret, false, nullptr), 204009405);
  param.contentName = L"a:b";
  EXPECT_EQ(CIContent::UpdateContentInfo(param, ret, false, nullptr), 204009151);
}

// Editing several files sends each name without its last suffix; the service keeps it.
TEST_F(ContentRequest, UpdateSeveral) {
  const std::wstring report = PutFile(Root(), "report.final.doc", "r");
  const std::wstring readme = PutFile(Root(), "README", "x");
  // Each entry is id, new name, description and tags. One name has two dots and one has none, the
  // two edge cases of cutting off the suffix.
  tagUpdateMultiContentInfoParam param{Account(), {{report, L"summary.final.doc", L"d1", {}},
                                                   {readme, L"NOTES", L"d2", {L"x"}}}};
  tagUpdateMultiContentInfoRet ret;
  ASSERT_EQ(CIContent::UpdateMultiContentInfo(param, ret, false), 0);
  const std::string body = Bodies(kContentPath).back();
  // Only the part after the last dot is cut: "summary.final.doc" goes out as "summary.final". An
  // empty tag list is still sent, with length 0.
  EXPECT_NE(body.find("<contentName>summary.final</contentName><desc>d1</desc><tagList length=\"0\"></tagList>"),
            std::string::npos);
  EXPECT_NE(body.find("<contentName>NOTES</contentName>"), std::string::npos);
  ASSERT_EQ(ret.liteContentInfoList.size(), 2u);
  EXPECT_EQ(ret.liteContentInfoList[0].contentID, report);
  // A new name is not a new body, so the version stays 1.
  EXPECT_EQ(ret.liteContentInfoList[0].fileVersion, L"1");
  // The service puts the stored ".doc" back after "summary.final". README had no suffix, so NOTES
  // stays as sent.
  EXPECT_EQ(Info(report).contentName, L"summary.final.doc");
  EXPECT_EQ(Info(readme).contentName, L"NOTES");
}

// The content class's delete sends its three lists, empty ones too.
TEST_F(ContentRequest, DeleteWithThreeLists) {
  const std::wstring id = PutFile(Root(), "x.txt", "x");
  tagDelCatalogContentRet ret;
  // Deleting nothing at all is a success, not an error.
  ASSERT_EQ(CIContent::DelCatalogContent({Account(), {}, {}, {}}, ret, false), 0);
  EXPECT_EQ(Bodies(kContentPath).back(),
            kDeclaration + ("<delCatalogContent><ownerMSISDN >" + std::string(kAccount) +
                            "</ownerMSISDN ><catalogIDs length=\"0\"></catalogIDs><contentIDs length=\"0\">"
                            "</contentIDs><contentURLs length=\"0\"></contentURLs></delCatalogContent>"));
  ASSERT_EQ(CIContent::DelCatalogContent({Account(), {}, {id}, {L"http://x/y"}}, ret, false), 0);
  int rc = 0;
  // A deleted file answers with the same code as an id that never existed.
  Info(id, &rc);
  EXPECT_EQ(rc, 204029400);
}

// Links and downloads to the disk make new files with the same body; a link names its
// source as the real content.
TEST_F(ContentRequest, LinksAndDownloadToDisk) {
  const std::wstring target = MakeFolder(Root(), L"Target");
  const std::wstring source = PutFile(Root(), "s.txt", "source");
  tagAddLinkRet linked;
  ASSERT_EQ(CIContent::AddLink({Account(), target, {source}, L"", L"0"}, linked, false), 0);
  tagDownloadToDiskRet saved;
  // Runs after the link on purpose, since the link has already taken the name "s.txt" in the
  // target. Here the sources come before the target folder, the reverse of AddLink.
  ASSERT_EQ(CIContent::DownloadToDisk({Account(), {source}, target, L""}, saved, false), 0);
  EXPECT_NE(Bodies(kContentPath).back().find("<downloadToDisk><MSISDN>"), std::string::npos);
  tagGetDiskParam list;
  list.catalogID = target;
  tagGetDiskRet page;
  ASSERT_EQ(CICatalog::GetDisk(list, page, nullptr, nullptr), 0);
  ASSERT_EQ(page.contentList.size(), 2u);
  // The download could not be called "s.txt" any more and became "s(1).txt". The other entry is
  // the link, recognised by its realContentID.
  EXPECT_EQ(page.contentList[0].contentName, L"s(1).txt");
  EXPECT_EQ(page.contentList[1].realContentID, source);
  EXPECT_EQ(page.contentList[0].digest, page.contentList[1].digest);
  EXPECT_EQ(CIContent::AddLink({Account(), target, {L"00030000000000009999"}, L"", L""}, linked, false), 204029400);
}

// Clearing a virus finding answers the service's text.
TEST_F(ContentRequest, ClearVirus) {
  const std::wstring id = PutFile(Root(), "v.exe", "v");
  tagClearVirusRet ret;
  ASSERT_EQ(CIContent::ClearVirus({Account(), id}, ret, false), 0);
  EXPECT_EQ(ret.result, L"0");
  EXPECT_EQ(CIContent::ClearVirus({Account(), L"00030000000000009999"}, ret, false), 204029400);
}

// Receives the file query's reply. Everything is static because the callback is a plain function
// pointer with no object behind it; -99 stands for "not called yet".
struct FileInfoCallback {
  static inline int status = -99;
  static inline std::wstring name;
  static inline void* userData = nullptr;
  static inline plat::Event done{plat::Event::Mode::Manual};
  // Copies what the test needs, so the delivered record is not touched after the callback returns.
  // done is set last, because the test reads the other fields as soon as it wakes.
  static void On(int s, tagGetContentInfoRet* ret, void* data) {
    status = s;
    name = ret->contentName;
    userData = data;
    done.Set();
  }
};

// Asynchronous queries: the adapter hands a pointer to a fresh record and the user data;
// the versions row hands the list and the user data; the version management row a head.
TEST_F(ContentRequest, AsyncAdapters) {
  const std::wstring id = PutFile(Root(), "async.txt", "a");
  // The event is manual and stays set once signalled, so it has to be cleared before the request
  // is sent.
  FileInfoCallback::done.Reset();
  // Filed before sending, because the reply may arrive at any moment after that.
  CServerCallBack::AddCallback(reinterpret_cast<void*>(&FileInfoCallback::On), EN_CONTENT_GET_FILE_INFO);
  int tag = 0;
  tagGetContentInfoRet ret;
  ret.lpFunction = &FileInfoCallback::On;
  ret.pUserData = &tag;
  // 0 means only that the request was queued; the query's own result is the status given to the
  // callback.
  ASSERT_EQ(CIContent::GetContentInfo(FileQuery(id), ret, true), 0);
  ASSERT_EQ(FileInfoCallback::done.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(FileInfoCallback::status, 0);
  EXPECT_EQ(FileInfoCallback::name, L"async.txt");
  EXPECT_EQ(FileInfoCallback::userData, &tag);
  // The caller's record lends its callback and user data but is not filled in; the reply arrives
  // in a record of its own.
  EXPECT_EQ(ret.contentName, L"");

  using Versions = Delivered<std::vector<tagGetContentInfoRet>>;
  Versions::Reset();
  CServerCallBack::AddCallback(AsCallback(&Versions::OnWithData), EN_CONTENT_GET_FILE_VERSION_INFO);
  std::vector<tagGetContentInfoRet> list;
  ASSERT_EQ(CIContent::getFileVerInfo(FileQuery(id), list, &Versions::OnWithData, true, &tag), 0);
  ASSERT_TRUE(Versions::Wait());
  EXPECT_EQ(Versions::Result(), 0);
  EXPECT_EQ(Versions::Last().size(), 1u);
  EXPECT_EQ(Versions::UserData(), &tag);

  using Head = Delivered<tagBaseRet>;
  Head::Reset();
  CServerCallBack::AddCallback(AsCallback(&Head::On), EN_CONTENT_MGT_FILE_VERSION_INFO);
  tagContentInfo current;
  current.contentID = id;
  current.fileVersion = L"1";
  // Asks to delete version 1, the current one, which is refused. The call still returns 0 for
  // queueing, and the -50 arrives in the callback.
  ASSERT_EQ(CIContent::mgtFileVerInfo({Account(), {current}, L"2"}, &Head::On, true, &tag), 0);
  ASSERT_TRUE(Head::Wait());
  EXPECT_EQ(Head::Result(), -50);
  // This callback form has no parameter for user data, so the pointer travels inside the delivered
  // record.
  EXPECT_EQ(Head::Last().pUserData, &tag);
}

}  // namespace
