/*
 * Drives the static folder calls of CICatalog against an emulated disk service and checks them
 * from both ends. A typical test builds a parameter struct, makes the call, compares the return
 * code and the filled result, then reads back the request body or headers that were recorded for
 * the path. Trees are set up through the fixture's MakeFolder and PutFile, so later calls depend
 * on the ids those return. The session is shared state outside the parameters: tests that need
 * another account or token replace it before they call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "service/DiskFixture.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

// Body checks add this array to a parenthesised std::string. Without the parentheses the first +
// would join two char arrays, which does not compile.
constexpr char kDeclaration[] = "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n";

using CatalogRequest = DiskTest;

// Lists a folder as the fixture's account. Empty start and end bring the whole list. The listing
// comes back even when the call fails, so a test that expects an error must pass result and read
// the code there.
tagGetDiskRet List(const std::wstring& folder, int* result = nullptr, const std::wstring& start = L"",
                   const std::wstring& end = L"") {
  tagGetDiskParam param;
  param.MSISDN = DiskTest::Account();
  param.catalogID = folder;
  param.startNumber = start;
  param.endNumber = end;
  tagGetDiskRet ret;
  const int rc = CICatalog::GetDisk(param, ret, nullptr, nullptr);
  if (result) *result = rc;
  return ret;
}

// Before any init the classes answer -2 and send nothing.
TEST(CatalogNotInit, AnswersMinusTwo) {
  // Needs a process of its own because init leaves its state behind for the whole process. The &&
  // chain stops at the first wrong code, so the check that nothing was sent runs after all three
  // calls.
  EXPECT_IN_FRESH_PROCESS([] {
    tagGetDiskRet ret;
    tagQryCtnCtlgCountRet counts;
    MgtVirDirInfoRsp rsp;
    return CICatalog::GetDisk({}, ret, nullptr, nullptr) == -2 && CICatalog::QryCtnCtlgCount({}, counts, true) == -2 &&
           CICatalog::SyncMgtVirDirInfo({}, rsp) == -2 &&
           NothingSentTo("/lumoraApp/devapp/ICatalog");
  }());
}

// The session that CAas hands over: credential, device, Accept and the account's lines,
// over the configured HTTPS address; no session line.
TEST_F(CatalogRequest, SessionFromAccountService) {
  // Starts at -1, so a code that was not written cannot pass for success.
  int rc = -1;
  List(Root(), &rc);
  ASSERT_EQ(rc, 0);
  const auto sent = Requests(kCatalogPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_EQ(sent[0].Header("Authorization"),
            "Basic " + plat::ToUtf8(BasicCredential(L"pc:" + Account() + L":" + plat::FromUtf8(kToken))));
  EXPECT_EQ(sent[0].Header("x-deviceID"), kDevice);
  EXPECT_EQ(sent[0].Header("Accept"), "text/xml");
  EXPECT_EQ(sent[0].Header("pragma"), "no-cache");
  EXPECT_EQ(sent[0].Header("x-app-sessionid"), "");
}

// A session id from the flat API adds its line; a wrong token is refused by the service.
TEST_F(CatalogRequest, SessionIdAndWrongToken) {
  // Replaces the session before List runs, since List's parameters carry no token.
  CICatalog::init(Account(), HttpsUrl("/lumoraApp"), L"wrong", L"d", L"sess-7");
  int rc = 0;
  List(Root(), &rc);
  EXPECT_EQ(rc, 9101);
  // The session line goes out with the request even though the service refuses its token.
  EXPECT_EQ(Requests(kCatalogPath).back().Header("x-app-sessionid"), "sess-7");
}

// The listing request: every element in order, empty ones too; "path" only when given.
TEST_F(CatalogRequest, ListingDocument) {
  tagGetDiskParam param;
  param.MSISDN = Account();
  param.catalogID = Root();
  param.sortDirection = L"1";
  // Filled in so that the exact comparison of bodies below fails if this field ever reaches the
  // request.
  param.strReserve = L"never sent";
  tagGetDiskRet ret;
  ASSERT_EQ(CICatalog::GetDisk(param, ret, nullptr, nullptr), 0);
  // The same param is sent again with one change, so the two bodies may differ in the path element
  // alone.
  param.path = Root();
  ASSERT_EQ(CICatalog::GetDisk(param, ret, nullptr, nullptr), 0);
  const std::vector<std::string> bodies = Bodies(kCatalogPath);
  const std::string fields = "<MSISDN>" + std::string(kAccount) + "</MSISDN><catalogID>" + kRoot +
                             "</catalogID><entryShareCatalogID></entryShareCatalogID><filterType></filterType>"
                             "<catalogSortType></catalogSortType><contentType></contentType><contentSortType>"
                             "</contentSortType><sortDirection>1</sortDirection><startNumber></startNumber>"
                             "<endNumber></endNumber><channelList></channelList><catalogType></catalogType>";
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], kDeclaration + ("<getDisk>" + fields + "</getDisk>"));
  EXPECT_EQ(bodies[1], kDeclaration + ("<getDisk>" + fields + "<path>" + kRoot + "</path></getDisk>"));
}

// A new account's root holds the visible fixed folders only; a created folder and a stored
// file follow them, and pages cut the combined list.
TEST_F(CatalogRequest, ListingAndPages) {
  const tagGetDiskRet fresh = List(Root());
  EXPECT_EQ(fresh.nodeCount, L"4");
  EXPECT_EQ(fresh.parentCatalogID, Root());
  // An empty list would pass this loop; the node count checked above rules that out.
  for (const tagCatalogInfo& f : fresh.catalogList) EXPECT_EQ(f.isFixedDir, 1) << plat::ToUtf8(f.catalogName);
  ASSERT_FALSE(MakeFolder(Root(), L"Alpha").empty());
  ASSERT_FALSE(PutFile(Root(), "b.txt", "bee").empty());
  const tagGetDiskRet all = List(Root());
  EXPECT_EQ(all.nodeCount, L"6");
  ASSERT_EQ(all.contentList.size(), 1u);
  EXPECT_EQ(all.contentList[0].contentSize, L"3");
  EXPECT_EQ(all.contentList[0].parentCatalogId, Root());
  // Positions count from 1 and include both ends, with folders before files. The six entries are
  // five folders, Alpha among them, and then b.txt, so 5 to 6 gives the last folder and the file.
  // nodeCount stays the total of 6, not the page's 2.
  const tagGetDiskRet page = List(Root(), nullptr, L"5", L"6");
  EXPECT_EQ(page.nodeCount, L"6");
  EXPECT_EQ(Names(page), (std::vector<std::wstring>{L"手机视频", L"b.txt"}));
  int rc = 0;
  List(L"00020000000000009999", &rc);
  EXPECT_EQ(rc, 204009406);
}

// Folder creation: the two request forms, and what a clash of names gives in each.
TEST_F(CatalogRequest, CreateFormsAndClashes) {
  tagCreateCatalogParam param;
  param.parentCatalogID = Root();
  param.newCatalogName = L"Docs";
  param.ownerMSISDN = Account();
  tagCreateCatalogRet first;
  ASSERT_EQ(CICatalog::CreateCatalog(param, first, false), 0);
  EXPECT_EQ(first.catalogInfo.catalogName, L"Docs");
  EXPECT_EQ(first.catalogInfo.parentCatalogID, Root());
  EXPECT_EQ(first.catalogInfo.catalogLevel, L"1");
  EXPECT_EQ(Bodies(kCatalogPath).back(),
            kDeclaration + ("<creatCatalog><parentcatalogID>" + std::string(kRoot) +
                            "</parentcatalogID><newcatalogName>Docs</newcatalogName><ownerMSISDN>" + kAccount +
                            "</ownerMSISDN><catalogType></catalogType></creatCatalog>"));
  tagCreateCatalogRet again;
  EXPECT_EQ(CICatalog::CreateCatalog(param, again, false), 204009405);
  // The rows run in order against the "Docs" made above. "1" refuses the clash and leaves the name
  // empty, "2" hands back the existing folder with its id, and an empty value makes a second
  // folder, "Docs(1)". That row comes last because it adds to the disk and its request is the one
  // examined after the loop.
  const struct {
    std::wstring manualRename;
    int result;
    std::wstring name;
    bool sameFolder;
  } cases[] = {{L"1", 200000408, L"", false}, {L"2", 0, L"Docs", true}, {L"", 0, L"Docs(1)", false}};
  for (const auto& c : cases) {
    param.manualRename = c.manualRename;
    tagCreateCatalogRet ret;
    EXPECT_EQ(CICatalog::CreateCatalogExt(param, ret, false), c.result) << plat::ToUtf8(c.manualRename);
    EXPECT_EQ(ret.catalogInfo.catalogName, c.name);
    EXPECT_EQ(ret.catalogInfo.catalogID == first.catalogInfo.catalogID, c.sameFolder);
  }
  EXPECT_NE(Bodies(kCatalogPath).back().find("<createCatalogExtReq><parentCatalogID>"), std::string::npos);
  EXPECT_NE(Bodies(kCatalogPath).back().find("<manualRename></manualRename>"), std::string::npos);
}

// Refused creations: a bad name, a missing parent, an account that is not the session's.
TEST_F(CatalogRequest, CreateRefusals) {
  // Each row spoils one field and keeps the others valid, so the code can be tied to that field. A
  // slash is refused here, while creatMultiCatalog reads it as a path.
  const struct {
    std::wstring parent;
    std::wstring name;
    std::wstring owner;
    int result;
  } cases[] = {
      {Root(), L"a/b", Account(), 204009156},
      {Root(), L"", Account(), 204009156},
      {L"00020000000000009999", L"x", Account(), 204009404},
      {Root(), L"x", L"13000000000", 204009152},
  };
  for (const auto& c : cases) {
    tagCreateCatalogParam param;
    param.parentCatalogID = c.parent;
    param.newCatalogName = c.name;
    param.ownerMSISDN = c.owner;
    tagCreateCatalogRet ret;
    EXPECT_EQ(CICatalog::CreateCatalog(param, ret, false), c.result) << plat::ToUtf8(c.name);
  }
}

// Several folders at once: names with "/" make sub-folders, nested in the result.
TEST_F(CatalogRequest, MultiCreate) {
  tagCreatMultiCatalogParam param;
  param.account = Account();
  param.newCtlgLst.push_back({Root(), {L"a/b", L"a/c", L"d"}, L""});
  tagCreatMultiCatalogRet ret;
  ASSERT_EQ(CICatalog::creatMultiCatalog(param, ret, false), 0);
  EXPECT_EQ(Bodies(kCatalogPath).back(),
            kDeclaration + ("<creatMultiCatalog><creatMultiCatalogReq><account>" + std::string(kAccount) +
                            "</account><newCtlgLst length=\"1\"><newCtlg><prtCtlgID>" + kRoot +
                            "</prtCtlgID><childCtlgNmLst length=\"3\"><item>a/b</item><item>a/c</item><item>d</item>"
                            "</childCtlgNmLst></newCtlg></newCtlgLst></creatMultiCatalogReq></creatMultiCatalog>"));
  // Three names give two top nodes: "a/b" and "a/c" share one "a", and "d" stands alone.
  ASSERT_EQ(ret.ctlgNodeList.size(), 2u);
  EXPECT_EQ(ret.ctlgNodeList[0].catalogName, L"a");
  ASSERT_EQ(ret.ctlgNodeList[0].childNodeList.size(), 2u);
  EXPECT_EQ(ret.ctlgNodeList[0].childNodeList[1].catalogName, L"c");
  // Lists "a" by its returned id, which shows that the sub-folders were stored and not just
  // reported.
  EXPECT_EQ(Names(List(ret.ctlgNodeList[0].catalogID)), (std::vector<std::wstring>{L"b", L"c"}));
}

// Renames: the entity tag moves on; fixed folders and taken names are refused; an empty
// type and path are not sent.
TEST_F(CatalogRequest, Rename) {
  const std::wstring id = MakeFolder(Root(), L"Old");
  MakeFolder(Root(), L"Taken");
  tagUpdateCatalogInfoParam param;
  param.MSISDN = Account();
  param.catalogID = id;
  param.catalogName = L"New";
  tagUpdateCatalogInfoRet ret;
  ASSERT_EQ(CICatalog::UpdateCatalogInfo(param, ret, false), 0);
  EXPECT_EQ(ret.catalogName, L"New");
  EXPECT_EQ(ret.dirEtag, L"2");
  EXPECT_EQ(Bodies(kCatalogPath).back(),
            kDeclaration + ("<updateCatalogInfo><MSISDN>" + std::string(kAccount) + "</MSISDN><catalogID>" +
                            plat::ToUtf8(id) + "</catalogID><catalogName>New</catalogName></updateCatalogInfo>"));
  // catalogID still names the renamed folder, so this clashes with its sibling.
  param.catalogName = L"Taken";
  EXPECT_EQ(CICatalog::UpdateCatalogInfo(param, ret, false), 204009405);
  // The name is still "Taken", yet the expected code is the one for a fixed folder, not the clash
  // code 204009405.
  param.catalogID = L"00019700101000000054";
  EXPECT_EQ(CICatalog::UpdateCatalogInfo(param, ret, false), 204009459);
}

// Deletion goes to the content path, removes a folder with everything below it, and never
// a fixed folder.
TEST_F(CatalogRequest, Delete) {
  const std::wstring folder = MakeFolder(Root(), L"Gone");
  const std::wstring inner = MakeFolder(folder, L"Inner");
  PutFile(inner, "f.txt", "x");
  DELCATALOGRET ret;
  // The braces hold the owner, the folder ids and the file ids, in that order. This refused call
  // comes first so that the last recorded body is the successful deletion.
  EXPECT_EQ(CICatalog::delCatalogContent({Account(), {L"00019700101000000001"}, {}}, ret, false), 204009517);
  ASSERT_EQ(CICatalog::delCatalogContent({Account(), {folder}, {}}, ret, false), 0);
  EXPECT_EQ(Bodies(kContentPath).back(),
            kDeclaration + ("<delCatalogContent><ownerMSISDN>" + std::string(kAccount) +
                            "</ownerMSISDN><catalogIDs length=\"1\"><ID>" + plat::ToUtf8(folder) +
                            "</ID></catalogIDs><contentIDs length=\"0\"></contentIDs></delCatalogContent>"));
  // inner was not named in the request, so its absence shows that the deletion reached below the
  // folder.
  int rc = 0;
  List(inner, &rc);
  EXPECT_EQ(rc, 204009406);
  tagQryCtnCtlgCountRet counts;
  ASSERT_EQ(CICatalog::QryCtnCtlgCount({Account()}, counts, false), 0);
  // Zero files proves that f.txt went too, two levels down. The fixed folders still exist but are
  // not counted.
  EXPECT_EQ(counts.ctnCount, 0);
  EXPECT_EQ(counts.ctlgCount, 0);
  // Deleting the same folder twice is an error, with the code that listing an unknown folder
  // gives.
  EXPECT_EQ(CICatalog::delCatalogContent({Account(), {folder}, {}}, ret, false), 204009406);
}

// Counting: the account's files and its own folders.
TEST_F(CatalogRequest, Count) {
  // One folder and one file lie below A, so a count of the root level alone would give 1 and 1
  // instead of 2 and 2.
  const std::wstring a = MakeFolder(Root(), L"A");
  MakeFolder(a, L"B");
  PutFile(a, "1.txt", "1");
  PutFile(Root(), "2.txt", "2");
  tagQryCtnCtlgCountRet counts;
  ASSERT_EQ(CICatalog::QryCtnCtlgCount({Account()}, counts, false), 0);
  EXPECT_EQ(counts.ctnCount, 2);
  EXPECT_EQ(counts.ctlgCount, 2);
}

// The demo account's disk comes with a small tree.
TEST_F(CatalogRequest, DemoTree) {
  AddAccount(Emu().DemoAccount(), "demo-token");
  CAas::SetTokenInfo(plat::FromUtf8(Emu().DemoAccount()), L"demo-token", L"");
  tagGetDiskParam param;
  // MSISDN stays empty, unlike in List, so the demo account comes from the session set above.
  param.catalogID = Root();
  tagGetDiskRet ret;
  ASSERT_EQ(CICatalog::GetDisk(param, ret, nullptr, nullptr), 0);
  const std::vector<std::wstring> names = Names(ret);
  // Looks for each name on its own, so the order and the fixed folders in the same listing do not
  // matter.
  for (const wchar_t* name : {L"文档", L"照片", L"Music", L"hello.txt"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << plat::ToUtf8(name);
  }
}

}  // namespace
