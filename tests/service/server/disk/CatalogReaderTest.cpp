#include <gtest/gtest.h>

#include <string>

#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "server/src/disk/ICatalog.h"

namespace {

std::wstring Ok(const std::wstring& payload) { return L"<result resultCode=\"0\">" + payload + L"</result>"; }

// The record ParseCatalogInfo makes of one "catalogInfo" element.
tagCatalogInfo ReadFolder(const std::wstring& element, tagCatalogInfo info = {}) {
  plat::XmlCursor xml;
  EXPECT_TRUE(xml.SetDoc(element));
  EXPECT_TRUE(xml.FindElem(L"catalogInfo"));
  CICatalog::ParseCatalogInfo(xml, info);
  EXPECT_EQ(xml.GetTagName(), L"catalogInfo");
  return info;
}

// An empty element gives an empty record: every text empty, every number 0.
TEST(CatalogInfoReader, EmptyElementGivesEmptyRecord) {
  const tagCatalogInfo info = ReadFolder(L"<catalogInfo/>");
  EXPECT_EQ(info.catalogID, L"");
  EXPECT_EQ(info.parentCatalogID, L"");
  EXPECT_EQ(info.path, L"");
  EXPECT_EQ(info.moved + info.isFixedDir + info.isSynced, 0);
}

// The parent id comes from "parentCatalogID" unless that is empty, else "parentCatalogId".
TEST(CatalogInfoReader, ParentIdSpellings) {
  const struct {
    std::wstring children;
    std::wstring parent;
  } cases[] = {
      {L"<parentCatalogId>low</parentCatalogId>", L"low"},
      {L"<parentCatalogID>up</parentCatalogID>", L"up"},
      {L"<parentCatalogID>up</parentCatalogID><parentCatalogId>low</parentCatalogId>", L"up"},
      {L"<parentCatalogID></parentCatalogID><parentCatalogId>low</parentCatalogId>", L"low"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFolder(L"<catalogInfo>" + c.children + L"</catalogInfo>").parentCatalogID, c.parent)
        << plat::ToUtf8(c.children);
  }
}

// Integer fields take the leading decimal digits; anything else is 0.
TEST(CatalogInfoReader, IntegerFields) {
  const struct {
    std::wstring text;
    int value;
  } cases[] = {{L"1", 1}, {L"yes", 0}, {L"", 0}, {L"12x", 12}, {L" -3", -3}};
  for (const auto& c : cases) {
    const tagCatalogInfo info =
        ReadFolder(L"<catalogInfo><moved>" + c.text + L"</moved><isFixedDir>" + c.text + L"</isFixedDir></catalogInfo>");
    EXPECT_EQ(info.moved, c.value) << plat::ToUtf8(c.text);
    EXPECT_EQ(info.isFixedDir, c.value) << plat::ToUtf8(c.text);
  }
}

// Elements may stand in any order; only direct children count, the first of two wins.
TEST(CatalogInfoReader, OrderNestingAndRepeats) {
  const tagCatalogInfo info = ReadFolder(
      L"<catalogInfo><owner><path>nested</path></owner><dirEtag>7</dirEtag><catalogName>first</catalogName>"
      L"<catalogName>second</catalogName><catalogID>42</catalogID></catalogInfo>");
  EXPECT_EQ(info.catalogName, L"first");
  EXPECT_EQ(info.catalogID, L"42");
  EXPECT_EQ(info.dirEtag, L"7");
  EXPECT_EQ(info.path, L"");
}

// A reused record keeps nothing of the element read before.
TEST(CatalogInfoReader, ReusedRecordIsOverwritten) {
  tagCatalogInfo before = ReadFolder(L"<catalogInfo><catalogName>a</catalogName><moved>1</moved></catalogInfo>");
  const tagCatalogInfo after = ReadFolder(L"<catalogInfo><catalogID>9</catalogID></catalogInfo>", before);
  EXPECT_EQ(after.catalogName, L"");
  EXPECT_EQ(after.moved, 0);
  EXPECT_EQ(after.catalogID, L"9");
}

// The envelope of every catalogue reader, shown on the folder page's reader.
TEST(CatalogReplyEnvelope, ResultCodes) {
  const struct {
    std::wstring reply;
    int result;
  } cases[] = {
      {L"<result resultCode=\"9304\"><getDiskResult><nodeCount>3</nodeCount></getDiskResult></result>", 9304},
      {L"<result><getDiskResult><nodeCount>3</nodeCount></getDiskResult></result>", 0},
      {L"<result resultCode=\"abc\"><getDiskResult><nodeCount>3</nodeCount></getDiskResult></result>", 0},
      {L"<html><body>Bad gateway</body></html>", -50},
      {L"", -50},
      {Ok(L""), -50},  // the page element is mandatory
  };
  for (const auto& c : cases) {
    tagGetDiskRet ret;
    ret.nodeCount = L"kept";
    EXPECT_EQ(CICatalog::ParseGetDiskRet(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.nodeCount, L"kept") << plat::ToUtf8(c.reply);
  }
}

// A page's elements are taken in order: a count before the parent id is not seen.
TEST(CatalogPageReader, ElementsInOrder) {
  tagGetDiskRet ret;
  ASSERT_EQ(CICatalog::ParseGetDiskRet(
                Ok(L"<getDiskResult><nodeCount>5</nodeCount><parentCatalogID>P</parentCatalogID>"
                   L"<contentList length=\"1\"><contentInfo><contentID>c1</contentID></contentInfo></contentList>"
                   L"</getDiskResult>"),
                ret),
            0);
  EXPECT_EQ(ret.parentCatalogID, L"P");
  EXPECT_EQ(ret.nodeCount, L"");
  EXPECT_TRUE(ret.catalogList.empty());
  ASSERT_EQ(ret.contentList.size(), 1u);
  EXPECT_EQ(ret.contentList[0].contentID, L"c1");
}

// A second reply read into the same record appends its entries after the first's.
TEST(CatalogPageReader, ReadersAppend) {
  const std::wstring reply =
      Ok(L"<getDiskResult><catalogList length=\"2\"><catalogInfo><catalogID>a</catalogID></catalogInfo>"
         L"<catalogInfo><catalogID>b</catalogID></catalogInfo></catalogList></getDiskResult>");
  tagGetDiskRet ret;
  ASSERT_EQ(CICatalog::ParseGetDiskRet(reply, ret), 0);
  ASSERT_EQ(CICatalog::ParseGetDiskRet(reply, ret), 0);
  ASSERT_EQ(ret.catalogList.size(), 4u);
  EXPECT_EQ(ret.catalogList[2].catalogID, L"a");
}

// A recursive listing needs both its elements; the completion marker is kept either way.
TEST(CatalogPageReader, RecursiveMandatoryElements) {
  tagGetRecursiveDiskRet ret;
  EXPECT_EQ(CICatalog::ParseGetRecursiveDiskRet(Ok(L"<getRecursiveDiskRes><completion>1</completion>"
                                                   L"</getRecursiveDiskRes>"),
                                                ret),
            -50);
  EXPECT_EQ(ret.completion, L"1");
  EXPECT_EQ(CICatalog::ParseGetRecursiveDiskRet(Ok(L""), ret), -50);
  ASSERT_EQ(CICatalog::ParseGetRecursiveDiskRet(
                Ok(L"<getRecursiveDiskRes><completion>0</completion><getDiskResults length=\"2\">"
                   L"<getDiskResult><parentCatalogID>A</parentCatalogID></getDiskResult>"
                   L"<getDiskResult><parentCatalogID>B</parentCatalogID><nodeCount>0</nodeCount></getDiskResult>"
                   L"</getDiskResults></getRecursiveDiskRes>"),
                ret),
            0);
  ASSERT_EQ(ret.getDiskResults.size(), 2u);
  EXPECT_EQ(ret.getDiskResults[1].parentCatalogID, L"B");
  EXPECT_EQ(ret.completion, L"0");
}

std::wstring Node(const std::wstring& id, const std::wstring& children = L"") {
  return L"<catalogNode><catalogID>" + id + L"</catalogID><catalogName>n" + id + L"</catalogName>" +
         (children.empty() ? L"" : L"<childNodeList>" + children + L"</childNodeList>") + L"</catalogNode>";
}

// The whole tree leaves out the formal, draft and public folders with their subtrees, at
// every level and wherever their id stands inside a longer one.
TEST(WholeCatalogReader, HiddenFoldersLeftOut) {
  const std::wstring reply = Ok(Node(
      L"00019700101000000001",
      Node(L"00019700101000000001", Node(L"x00019700101000000503y")) +
          Node(L"00019700101000000500", Node(L"under-formal")) +
          Node(L"mine", Node(L"deeper", Node(L"A00019700101000000502")) + Node(L"kept"))));
  tagGetWholeCatalogRet root;
  ASSERT_EQ(CICatalog::ParseGetWholeCatalogRet(reply, root), 0);
  EXPECT_EQ(root.catalogID, L"00019700101000000001");
  ASSERT_EQ(root.childNodeList.size(), 2u);
  EXPECT_TRUE(root.childNodeList[0].childNodeList.empty());
  const tagGetWholeCatalogRet& mine = root.childNodeList[1];
  EXPECT_EQ(mine.catalogName, L"nmine");
  ASSERT_EQ(mine.childNodeList.size(), 2u);
  EXPECT_TRUE(mine.childNodeList[0].childNodeList.empty());
  EXPECT_EQ(mine.childNodeList[1].catalogID, L"kept");
}

// Without a node the tree is 0 and the record untouched.
TEST(WholeCatalogReader, NoNode) {
  tagGetWholeCatalogRet root;
  root.catalogID = L"kept";
  EXPECT_EQ(CICatalog::ParseGetWholeCatalogRet(Ok(L""), root), 0);
  EXPECT_EQ(root.catalogID, L"kept");
}

// The sync page: tokens and flag each after the one before; a missing one keeps its field.
TEST(SyncReader, TokensInOrder) {
  const struct {
    std::wstring tail;
    std::wstring syncToken;
    int completed;
  } cases[] = {
      {L"<syncToken>t</syncToken><completed>1</completed>", L"t", 1},
      {L"<completed>1</completed><syncToken>t</syncToken>", L"t", 0},
      {L"<completed>1</completed>", L"kept", 1},
  };
  for (const auto& c : cases) {
    tagSyncDirFileInfoRet ret;
    ret.snapshotToken = L"kept";
    ret.syncToken = L"kept";
    ASSERT_EQ(CICatalog::ParseSyncDirInfo(
                  Ok(L"<syncDirFileInfoRsp><contentInfoList length=\"1\"><contentInfo><contentID>f</contentID>"
                     L"</contentInfo></contentInfoList>" + c.tail + L"</syncDirFileInfoRsp>"),
                  ret),
              0);
    EXPECT_EQ(ret.syncToken, c.syncToken) << plat::ToUtf8(c.tail);
    EXPECT_EQ(ret.completed, c.completed) << plat::ToUtf8(c.tail);
    EXPECT_EQ(ret.snapshotToken, L"kept");
    EXPECT_EQ(ret.contentInfoList.size(), 1u);
  }
  tagSyncDirFileInfoRet ret;
  EXPECT_EQ(CICatalog::ParseSyncDirInfo(Ok(L"<other/>"), ret), -50);
}

// Edit replies: each reader with the element orders and absences its fields tolerate.
TEST(CatalogEditReaders, CreateUpdateCount) {
  tagCreateCatalogRet created;
  created.catalogInfo.catalogID = L"old";
  EXPECT_EQ(CICatalog::ParseCreateCatalogRet(Ok(L""), created), 0);
  EXPECT_EQ(created.catalogInfo.catalogID, L"");

  tagUpdateCatalogInfoRet updated;
  EXPECT_EQ(CICatalog::ParseUpdateCatalogInfoRet(
                Ok(L"<updateCatalogInfoRes><catalogName>n</catalogName><dirEtag>5</dirEtag></updateCatalogInfoRes>"),
                updated),
            0);
  EXPECT_EQ(updated.dirEtag, L"5");
  EXPECT_EQ(updated.catalogName, L"");

  tagQryCtnCtlgCountRet counts;
  counts.ctlgCount = 77;
  EXPECT_EQ(CICatalog::ParseQryCtnCtlgCountRet(Ok(L"<userCtnCtlg><ctnCount>12</ctnCount></userCtnCtlg>"), counts), 0);
  EXPECT_EQ(counts.ctnCount, 12);
  EXPECT_EQ(counts.ctlgCount, 77);
  EXPECT_EQ(CICatalog::ParseQryCtnCtlgCountRet(
                Ok(L"<userCtnCtlg><ctnCount>12</ctnCount><ctlgCount>3</ctlgCount></userCtnCtlg>"), counts),
            0);
  EXPECT_EQ(counts.ctlgCount, 3);
  EXPECT_EQ(CICatalog::ParseDelCatalog(L"<result resultCode=\"204009517\"/>"), 204009517);
}

// Created folders keep their nesting.
TEST(CatalogEditReaders, MultiCreateNesting) {
  tagCreatMultiCatalogRet ret;
  ASSERT_EQ(CICatalog::ParseCreatMultiCatalog(
                Ok(L"<creatMultiCatalogRes><ctlgNodeList length=\"1\"><catalogNode><dirEtag>2</dirEtag>"
                   L"<catalogID>a</catalogID><catalogName>A</catalogName><childNodeList length=\"1\"><catalogNode>"
                   L"<catalogID>b</catalogID></catalogNode></childNodeList></catalogNode></ctlgNodeList>"
                   L"</creatMultiCatalogRes>"),
                ret),
            0);
  ASSERT_EQ(ret.ctlgNodeList.size(), 1u);
  EXPECT_EQ(ret.ctlgNodeList[0].dirEtag, L"2");
  ASSERT_EQ(ret.ctlgNodeList[0].childNodeList.size(), 1u);
  EXPECT_EQ(ret.ctlgNodeList[0].childNodeList[0].catalogID, L"b");
}

// A chain of "catalogNode" elements whose leaf lies `below` levels under the first node.
std::wstring Chain(int below) {
  std::wstring open;
  std::wstring close;
  for (int i = 0; i < below; ++i) {
    open += L"<catalogNode><catalogID>c</catalogID><childNodeList>";
    close += L"</childNodeList></catalogNode>";
  }
  return open + L"<catalogNode><catalogID>leaf</catalogID></catalogNode>" + close;
}

// The folder-tree readers take trees down to 256 levels below the top node and refuse deeper
// ones with -50, the record untouched; a hostile tree 60000 levels deep used to run the
// stack out.
TEST(FolderTreeReaders, DepthBound) {
  const struct {
    int below;
    int result;
  } cases[] = {{256, 0}, {257, -50}, {60000, -50}};
  for (const auto& c : cases) {
    const std::wstring chain = Chain(c.below);
    tagGetWholeCatalogRet root;
    root.catalogID = L"kept";
    EXPECT_EQ(CICatalog::ParseGetWholeCatalogRet(Ok(chain), root), c.result) << c.below;
    EXPECT_EQ(root.catalogID, c.result == 0 ? L"c" : L"kept") << c.below;
    EXPECT_EQ(root.childNodeList.size(), c.result == 0 ? 1u : 0u) << c.below;

    tagCreatMultiCatalogRet created;
    EXPECT_EQ(
        CICatalog::ParseCreatMultiCatalog(
            Ok(L"<creatMultiCatalogRes><ctlgNodeList>" + chain + L"</ctlgNodeList></creatMultiCatalogRes>"), created),
        c.result)
        << c.below;
    EXPECT_EQ(created.ctlgNodeList.size(), c.result == 0 ? 1u : 0u) << c.below;
  }
}

// Move replies: file list before folder list; a folder list first hides the files after it.
TEST(CatalogMoveReaders, ListOrder) {
  const struct {
    std::wstring lists;
    std::size_t files;
    std::size_t folders;
  } cases[] = {
      {L"<liteCatalogInfoList><liteCatalogInfo><catalogID>d</catalogID><dirEtag>3</dirEtag></liteCatalogInfo>"
       L"</liteCatalogInfoList>",
       0, 1},
      {L"<liteCatalogInfoList><liteCatalogInfo/></liteCatalogInfoList>"
       L"<liteContentInfoList><liteContentInfo><contentID>f</contentID></liteContentInfo></liteContentInfoList>",
       1, 0},
      {L"<liteContentInfoList><liteContentInfo><path>p</path><contentID>f</contentID></liteContentInfo>"
       L"</liteContentInfoList><liteCatalogInfoList><liteCatalogInfo/></liteCatalogInfoList>",
       1, 1},
  };
  for (const auto& c : cases) {
    tagMoveContentCatalogRet ret;
    ASSERT_EQ(CICatalog::ParseMoveContentCatalogRet(Ok(L"<moveContentCatalogRes>" + c.lists + L"</moveContentCatalogRes>"),
                                                    ret),
              0);
    EXPECT_EQ(ret.liteContentInfoList.size(), c.files) << plat::ToUtf8(c.lists);
    EXPECT_EQ(ret.liteCatalogInfoList.size(), c.folders) << plat::ToUtf8(c.lists);
  }
  tagCopyContentCatalogRet copied;
  EXPECT_EQ(CICatalog::ParseCopyContentCatalogRet(Ok(L""), copied), 0);
  EXPECT_TRUE(copied.array.empty());
}

}  // namespace
