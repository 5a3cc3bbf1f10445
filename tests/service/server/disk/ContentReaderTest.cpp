#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "server/src/disk/IContent.h"

namespace {

std::wstring Ok(const std::wstring& payload) { return L"<result resultCode=\"0\">" + payload + L"</result>"; }

tagContentInfo ReadFile(const std::wstring& children, tagContentInfo info = {}) {
  plat::XmlCursor xml;
  EXPECT_TRUE(xml.SetDoc(L"<contentInfo>" + children + L"</contentInfo>"));
  EXPECT_TRUE(xml.FindElem(L"contentInfo"));
  CIContent::ParseContentInfo(xml, info);
  EXPECT_EQ(xml.GetTagName(), L"contentInfo");
  return info;
}

// No children: every text empty, no tags, moved 0.
TEST(ContentInfoReader, EmptyElement) {
  const tagContentInfo info = ReadFile(L"");
  EXPECT_EQ(info.contentID, L"");
  EXPECT_EQ(info.shareType, L"");
  EXPECT_TRUE(info.contentTAGList.empty());
  EXPECT_EQ(info.moved, 0);
}

// "moved" is the leading decimal value, 0 without one.
TEST(ContentInfoReader, Moved) {
  const struct {
    std::wstring children;
    int moved;
  } cases[] = {{L"<moved>3</moved>", 3}, {L"<moved>abc</moved>", 0}, {L"", 0}, {L"<moved>12x</moved>", 12}};
  for (const auto& c : cases) EXPECT_EQ(ReadFile(c.children).moved, c.moved) << plat::ToUtf8(c.children);
}

// Any order gives the same record; of two elements of one name the first wins.
TEST(ContentInfoReader, OrderDoesNotMatter) {
  const tagContentInfo forward =
      ReadFile(L"<contentID>c</contentID><contentName>n</contentName><digest>D</digest><shareType>1</shareType>");
  const tagContentInfo backward = ReadFile(
      L"<shareType>1</shareType><digest>D</digest><contentName>n</contentName><contentName>late</contentName>"
      L"<contentID>c</contentID>");
  for (const tagContentInfo* info : {&forward, &backward}) {
    EXPECT_EQ(info->contentID, L"c");
    EXPECT_EQ(info->contentName, L"n");
    EXPECT_EQ(info->digest, L"D");
    EXPECT_EQ(info->shareType, L"1");
  }
}

// The comment count is searched after the tag list when there is one, anywhere otherwise;
// only "item" children are tags.
TEST(ContentInfoReader, TagsAndCommentCount) {
  const struct {
    std::wstring children;
    std::vector<std::wstring> tags;
    std::wstring comments;
  } cases[] = {
      {L"<contentTAGList><item>a</item><item>b</item></contentTAGList><commentCount>5</commentCount>", {L"a", L"b"},
       L"5"},
      {L"<commentCount>5</commentCount><contentTAGList><item>a</item></contentTAGList>", {L"a"}, L""},
      {L"<commentCount>5</commentCount><contentID>x</contentID>", {}, L"5"},
      {L"<contentTAGList><tag>no</tag><item>yes</item></contentTAGList>", {L"yes"}, L""},
      {L"<contentTAGList></contentTAGList>", {}, L""},
  };
  for (const auto& c : cases) {
    const tagContentInfo info = ReadFile(c.children);
    EXPECT_EQ(info.contentTAGList, c.tags) << plat::ToUtf8(c.children);
    EXPECT_EQ(info.commentCount, c.comments) << plat::ToUtf8(c.children);
  }
}

// Reading into a used record overwrites every text and appends the tags.
TEST(ContentInfoReader, ReusedRecord) {
  tagContentInfo before = ReadFile(L"<contentName>old</contentName><contentTAGList><item>t1</item></contentTAGList>");
  const tagContentInfo after = ReadFile(L"<contentTAGList><item>t2</item></contentTAGList>", before);
  EXPECT_EQ(after.contentName, L"");
  EXPECT_EQ(after.contentTAGList, (std::vector<std::wstring>{L"t1", L"t2"}));
}

// Replies without "result": -50 for the readers of operations with an asynchronous form,
// -1 for the synchronous-only ones and for the several-files update; a missing code counts
// as success and the payload is read.
TEST(ContentReplyEnvelope, MissingResultAndCode) {
  tagGetContentInfoRet info;
  tagGetContentInfosByTypeRet byType;
  tagGetThbnlURLRet thumbs;
  tagUpdateMultiContentInfoRet multi;
  tagGetSaveUrlRet save;
  tagGetTopnRet top;
  EXPECT_EQ(CIContent::ParseGetContentInfoRet(L"<html/>", info), -50);
  EXPECT_EQ(CIContent::ParseGetContentInfosByType(L"", byType), -50);
  EXPECT_EQ(CIContent::ParseGetThbnlURL(L"not xml", thumbs), -1);
  EXPECT_EQ(CIContent::ParseUpdateMultiContentInfoRet(L"<other/>", multi), -1);
  EXPECT_EQ(CIContent::ParseGetSaveUrl(L"", save), -1);
  EXPECT_EQ(CIContent::ParseGetTopn(L"", top), -1);
  EXPECT_EQ(CIContent::ParseGetContentInfoRet(L"<result><contentInfo><contentID>x</contentID></contentInfo></result>",
                                              info),
            0);
  EXPECT_EQ(info.contentID, L"x");
  EXPECT_EQ(CIContent::ParseGetContentInfoRet(
                L"<result resultCode=\"9149\"><contentInfo><contentID>y</contentID></contentInfo></result>", info),
            9149);
  EXPECT_EQ(info.contentID, L"x");
}

// The version readers turn every failure into -50; the list is cleared only on success.
TEST(ContentVersionReaders, FailuresAreMinusFifty) {
  std::vector<tagGetContentInfoRet> list(2);
  EXPECT_EQ(CIContent::ParseFileVarInfo(L"<result resultCode=\"1001\"/>", list), -50);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(CIContent::ParseFileVarInfo(L"", list), -50);
  EXPECT_EQ(CIContent::ParseFileVarInfo(Ok(L"<getFileVerInfoRes><fileVerInfoList><contentInfo><fileVersion>2"
                                           L"</fileVersion></contentInfo></fileVerInfoList></getFileVerInfoRes>"),
                                        list),
            0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].fileVersion, L"2");
  EXPECT_EQ(CIContent::ParseMgtFileVarInfo(L"<result resultCode=\"9000\"/>"), -50);
  EXPECT_EQ(CIContent::ParseMgtFileVarInfo(L"<result resultCode=\"0\"/>"), 0);
}

// A files-by-type reply without its page is success with nothing in the record.
TEST(ContentQueryReaders, EmptyPage) {
  tagGetContentInfosByTypeRet ret;
  EXPECT_EQ(CIContent::ParseGetContentInfosByType(Ok(L""), ret), 0);
  EXPECT_TRUE(ret.contentList.empty());
  EXPECT_EQ(ret.nodeCount, 0);
  EXPECT_EQ(ret.length, 0);
}

// Only the first outside-access entry is read, its fields in the record's order.
TEST(ContentQueryReaders, FirstOutsideAccessEntry) {
  tagGetCtnOutAccessInfoRet ret;
  ASSERT_EQ(CIContent::ParseGetCtnOutAccessInfoRet(
                Ok(L"<array><contentOutAccInfo><contentID>a</contentID><contentName>A</contentName>"
                   L"<originURL>u</originURL></contentOutAccInfo><contentOutAccInfo><contentID>b</contentID>"
                   L"</contentOutAccInfo></array>"),
                ret),
            0);
  EXPECT_EQ(ret.contentID, L"a");
  EXPECT_EQ(ret.contentName, L"A");
  EXPECT_EQ(ret.originURL, L"u");
}

// An update reply is read forward: name, entity tag, name again. A name after the tag is
// found, but the tag before it then is not.
TEST(ContentEditReaders, UpdateReplyOrder) {
  const struct {
    std::wstring payload;
    std::wstring name;
    std::wstring etag;
  } cases[] = {
      {L"<contentName>n</contentName><fileEtag>3</fileEtag>", L"n", L"3"},
      {L"<fileEtag>3</fileEtag><contentName>n</contentName>", L"n", L""},
      {L"<fileEtag>3</fileEtag>", L"", L"3"},
  };
  for (const auto& c : cases) {
    tagUpdateContentInfoRet ret;
    ASSERT_EQ(CIContent::ParseUpdateContentInfo(Ok(L"<updateContentInfoRes>" + c.payload + L"</updateContentInfoRes>"),
                                                ret),
              0);
    EXPECT_EQ(ret.contentName, c.name) << plat::ToUtf8(c.payload);
    EXPECT_EQ(ret.fileEtag, c.etag) << plat::ToUtf8(c.payload);
  }
}

// The open-contents page is read in a fixed order: an id before the name, an upload time
// before the update time is not seen.
TEST(ContentOpenReaders, FixedOrder) {
  tagGetOpenCtnByTypeRet ret;
  ASSERT_EQ(CIContent::ParseGetOpenCtnByType(
                Ok(L"<getDiskResult><parentCatalogID>p</parentCatalogID><nodeCount>2</nodeCount><catalogList>"
                   L"<catalogInfo><catalogID>d</catalogID><catalogName>late</catalogName></catalogInfo></catalogList>"
                   L"<contentList><contentInfo><contentID>c</contentID><uploadTime>u</uploadTime>"
                   L"<updateTime>t</updateTime><channel>ch</channel></contentInfo></contentList></getDiskResult>"),
                ret),
            0);
  EXPECT_EQ(ret.nodeCount, L"2");
  ASSERT_EQ(ret.catalogList.size(), 1u);
  EXPECT_EQ(ret.catalogList[0].catalogName, L"late");
  EXPECT_EQ(ret.catalogList[0].catalogID, L"");
  ASSERT_EQ(ret.contentList.size(), 1u);
  EXPECT_EQ(ret.contentList[0].updateTime, L"t");
  EXPECT_EQ(ret.contentList[0].uploadTime, L"");
  EXPECT_EQ(ret.contentList[0].channel, L"ch");
}

// Rankings: a table without its records still has its count; votes keep the first entry.
TEST(ContentOpenReaders, RankingsAndVotes) {
  tagGetTopnRet top;
  ASSERT_EQ(CIContent::ParseGetTopn(Ok(L"<array><topTbl><ctnType>1</ctnType><count>9</count></topTbl></array>"), top), 0);
  ASSERT_EQ(top.array.size(), 1u);
  EXPECT_TRUE(top.array[0].recLst.empty());
  EXPECT_EQ(top.array[0].count, L"9");
  tagGetCntVoteInfoRet votes;
  ASSERT_EQ(CIContent::ParseGetCntVoteInfo(
                Ok(L"<cntVoteInfo><contentID>a</contentID></cntVoteInfo><cntVoteInfo><contentID>b</contentID>"
                   L"</cntVoteInfo><cntVoteInfo><contentID>c</contentID></cntVoteInfo>"),
                votes),
            0);
  ASSERT_EQ(votes.array.size(), 1u);
  EXPECT_EQ(votes.array[0].contentID, L"a");
}

}  // namespace
