/*
 * Runs copies, moves and virtual-folder membership changes through CICatalog and checks both the
 * request that went out and the tree it leaves behind. Each test builds its folders and files with
 * the fixture's helpers, sends one or more requests, then reads the result codes, the reply
 * records and fresh listings. Two small builders fill the parameters, and the move builder reuses
 * the copy one. Checks of the last request on the catalogue path have to come right after the call
 * they concern.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "plat/Text.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/disk/IContent.h"

namespace catalog_place {

// Request bodies are compared byte for byte, so the quotes, the blank before "?>" and the closing
// CRLF all count. Its 57 characters also serve as an offset in the move test.
constexpr char kDeclaration[] = "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n";

using CatalogPlace = DiskTest;

tagCopyContentCatalogParam Place(std::vector<std::wstring> files, std::vector<std::wstring> folders,
                                 const std::wstring& target) {
  tagCopyContentCatalogParam param;
  param.msisdn = DiskTest::Account();
  param.contentInfoList = std::move(files);
  param.catalogInfoList = std::move(folders);
  param.newCatalogID = target;
  return param;
}

tagMoveContentCatalogParam MovePlace(std::vector<std::wstring> files, std::vector<std::wstring> folders,
                                     const std::wstring& target) {
  tagMoveContentCatalogParam param;
  // The cast assigns just the part that a move shares with a copy; whatever else the move record
  // holds keeps its initial value.
  static_cast<tagCopyContentCatalogParam&>(param) = Place(std::move(files), std::move(folders), target);
  return param;
}

// Copies: new ids for files then folders, a folder copied with everything below it, the
// same body under the new id, and free names in the target.
TEST_F(CatalogPlace, CopyDeepWithFreeNames) {
  const std::wstring src = MakeFolder(Root(), L"Src");
  const std::wstring sub = MakeFolder(src, L"Sub");
  const std::wstring file = PutFile(sub, "deep.txt", "deep body");
  const std::wstring top = PutFile(Root(), "top.txt", "top");
  tagCopyContentCatalogRet ret;
  // The same file is named twice on purpose. "top.txt" is still taken by the original, so the two
  // copies must become "top(1).txt" and "top(2).txt", while the folder becomes "Src(1)".
  ASSERT_EQ(CICatalog::CopyContentCatalog(Place({top, top}, {src}, Root()), ret, false), 0);
  ASSERT_EQ(ret.array.size(), 3u);
  // The inner parentheses matter: they make a std::string first, because two character arrays
  // cannot be added.
  EXPECT_EQ(Bodies(kCatalogPath).back(),
            kDeclaration + ("<copyContentCatalog><msisdn>" + std::string(kAccount) +
                            "</msisdn><contentInfoList length=\"2\"><ID>" + plat::ToUtf8(top) + "</ID><ID>" +
                            plat::ToUtf8(top) + "</ID></contentInfoList><catalogInfoList length=\"1\"><ID>" +
                            plat::ToUtf8(src) + "</ID></catalogInfoList><newCatalogID>" + kRoot +
                            "</newCatalogID></copyContentCatalog>"));
  const std::vector<std::wstring> names = Names(Listing(Root()));
  for (const wchar_t* name : {L"Src(1)", L"top(1).txt", L"top(2).txt"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << plat::ToUtf8(name);
  }
  // Entries 0 and 1 of the array are the file copies, so entry 2 is the new "Src". Its first child
  // is the copied "Sub", whose listing shows whether the deep file came along.
  const tagGetDiskRet copiedSub = Listing(Listing(ret.array[2]).catalogList.at(0).catalogID);
  ASSERT_EQ(copiedSub.contentList.size(), 1u);
  EXPECT_NE(copiedSub.contentList[0].contentID, file);
  tagGetContentInfoParam query;
  query.contentID = file;
  tagGetContentInfoRet original;
  ASSERT_EQ(CIContent::GetContentInfo(query, original, false), 0);
  // A new id with an equal digest shows a separate entry with the same body.
  EXPECT_EQ(copiedSub.contentList[0].digest, original.digest);
}

// Refused copies and moves, each with the service's code; nothing changes.
TEST_F(CatalogPlace, Refusals) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring b = MakeFolder(a, L"B");
  const std::wstring file = PutFile(a, "f.txt", "f");
  const std::wstring missing = L"00020000000000009999";
  // Every case uses the same tree, A holding B and f.txt, so a request that did change something
  // could upset later cases. The last case pairs a movable file with a folder that cannot go below
  // itself: the whole request fails and the file must stay too.
  const struct {
    bool move;
    tagCopyContentCatalogParam param;
    int result;
  } cases[] = {
      {false, Place({}, {a}, b), 204009496},
      {false, Place({}, {a}, a), 204009496},
      {false, Place({}, {L"00019700101000000043"}, a), 204009502},
      {false, Place({missing}, {}, a), 204029400},
      {false, Place({file}, {}, missing), 204009406},
      {true, Place({file}, {}, a), 204009457},
      {true, Place({}, {b}, a), 204009457},
      {true, Place({}, {a}, b), 204009464},
      {true, Place({}, {L"00019700101000000054"}, a), 204009462},
      {true, Place({file}, {a}, b), 204009464},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    if (c.move) {
      tagMoveContentCatalogParam param;
      static_cast<tagCopyContentCatalogParam&>(param) = c.param;
      tagMoveContentCatalogRet ret;
      EXPECT_EQ(CICatalog::MoveContentCatalog(param, ret, false), c.result) << "case " << i;
    } else {
      tagCopyContentCatalogRet ret;
      EXPECT_EQ(CICatalog::CopyContentCatalog(c.param, ret, false), c.result) << "case " << i;
    }
  }
  // Folders are listed before files, hence B ahead of f.txt.
  EXPECT_EQ(Names(Listing(a)), (std::vector<std::wstring>{L"B", L"f.txt"}));
}

// A move keeps ids, reports the new entity tags and place, and renames on a clash.
TEST_F(CatalogPlace, Move) {
  const std::wstring a = MakeFolder(Root(), L"A");
  const std::wstring b = MakeFolder(Root(), L"B");
  const std::wstring inA = MakeFolder(a, L"Same");
  MakeFolder(b, L"Same");
  const std::wstring file = PutFile(a, "f.txt", "f");
  tagMoveContentCatalogRet ret;
  ASSERT_EQ(CICatalog::MoveContentCatalog(MovePlace({file}, {inA}, b), ret, false), 0);
  // A match at exactly the declaration's length means the root element follows it directly, with
  // nothing between.
  EXPECT_EQ(Requests(kCatalogPath).back().body.find("<moveContentCatalog><msisdn>"), std::string(kDeclaration).size());
  ASSERT_EQ(ret.liteContentInfoList.size(), 1u);
  EXPECT_EQ(ret.liteContentInfoList[0].contentID, file);
  EXPECT_EQ(ret.liteContentInfoList[0].fileEtag, L"2");
  // The reported place is built from folder ids, not names.
  EXPECT_EQ(ret.liteContentInfoList[0].path, Root() + L"/" + b);
  ASSERT_EQ(ret.liteCatalogInfoList.size(), 1u);
  EXPECT_EQ(ret.liteCatalogInfoList[0].catalogID, inA);
  EXPECT_TRUE(Listing(a).catalogList.empty());
  // "Same" was already taken in B, so the folder moved in shows up as "Same(1)", although its id
  // is unchanged.
  EXPECT_EQ(Names(Listing(b)), (std::vector<std::wstring>{L"Same", L"Same(1)", L"f.txt"}));
}

// Virtual folders list their members after their own entries; members go again with opr 2,
// and the synchronous twin never sends the ignore-event line.
TEST_F(CatalogPlace, VirtualFolderMembers) {
  const std::wstring shelf = MakeFolder(Root(), L"Shelf");
  const std::wstring elsewhere = MakeFolder(Root(), L"Elsewhere");
  const std::wstring file = PutFile(elsewhere, "m.txt", "m");
  // An ordinary folder serves as the virtual one. Operation 1 adds the members, and the closing
  // true asks for the ignore-event line.
  MgtVirDirInfoReq req{Account(), shelf, {elsewhere}, {file}, 1, true};
  MgtVirDirInfoRsp rsp;
  ASSERT_EQ(CICatalog::SyncMgtVirDirInfo(req, rsp), 0);
  // The flag is set in the request, yet the synchronous call must leave the header out.
  EXPECT_EQ(Requests(kCatalogPath).back().Header("x-EventID"), "");
  EXPECT_EQ(Bodies(kCatalogPath).back(),
            kDeclaration + ("<mgtVirDirInfo><mgtVirDirInfoReq><account>" + std::string(kAccount) +
                            "</account><virCatalogID>" + plat::ToUtf8(shelf) +
                            "</virCatalogID><catalogIDList length=\"1\"><catalogID>" + plat::ToUtf8(elsewhere) +
                            "</catalogID></catalogIDList><contentIDList length=\"1\"><contentID>" + plat::ToUtf8(file) +
                            "</contentID></contentIDList><opr>1</opr></mgtVirDirInfoReq></mgtVirDirInfo>"));
  const tagGetDiskRet members = Listing(shelf);
  EXPECT_EQ(Names(members), (std::vector<std::wstring>{L"Elsewhere", L"m.txt"}));
  // The file still names its real folder as parent, so membership does not move it.
  EXPECT_EQ(members.contentList[0].parentCatalogId, elsewhere);
  req.opr = 2;
  // With the folder list emptied, only the file is taken out and "Elsewhere" remains a member.
  req.catalogIDList.clear();
  ASSERT_EQ(CICatalog::mgtVirDirInfo(req, nullptr, false, nullptr), 0);
  EXPECT_EQ(Requests(kCatalogPath).back().Header("x-EventID"), "IGNORE_EVENT");
  EXPECT_EQ(Names(Listing(shelf)), (std::vector<std::wstring>{L"Elsewhere"}));
  // An operation other than the two used above comes back as the service's error code.
  req.opr = 7;
  EXPECT_EQ(CICatalog::SyncMgtVirDirInfo(req, rsp), 200000400);
}

}  // namespace catalog_place
