#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "MsgFixture.h"
#include "plat/Text.h"
#include "server/src/msg/MsgAttachmentPath.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// A message of the signed-in account whose reply carries tail blocks.
std::wstring ReplyWithTail(const std::wstring& tail) { return L"<result resultCode=\"0\"/>" + tail; }

tagGetUniMsgByIDRet MessageWith(const std::wstring& id, std::initializer_list<const wchar_t*> names) {
  tagGetUniMsgByIDRet ret;
  ret.uniMsg.msgID = id;
  for (const wchar_t* name : names) {
    tagMsgCtn content;
    content.name = name;
    ret.uniMsg.ctnLst.push_back(content);
  }
  return ret;
}

using MsgAttachmentTest = MsgTest;

// A path piece from the service is one plain component or nothing.
TEST(MsgAttachmentPathRules, SafeComponents) {
  for (const wchar_t* unsafe : {L"", L".", L"..", L"a/b", L"a\\b", L"/", L"a\nb", L"\x7f", L"tab\there"}) {
    EXPECT_FALSE(CMsgAttachmentPath::IsSafeComponent(unsafe)) << plat::ToUtf8(unsafe);
  }
  for (const wchar_t* safe : {L"a", L"..a", L"a..", L"13911112222", L"msg 1", L"\u00E4.txt"}) {
    EXPECT_TRUE(CMsgAttachmentPath::IsSafeComponent(safe)) << plat::ToUtf8(safe);
  }
}

// File names keep the last component of the content's name, never an unsafe one, and two
// contents of one message never share a file.
TEST(MsgAttachmentPathRules, FileNames) {
  struct Case {
    const wchar_t* name;
    const wchar_t* file;
  } cases[] = {
      {L"a.txt", L"a.txt"},         {L"../../etc/a.txt", L"a(1).txt"}, {L"dir\\sub\\b.jpg", L"b.jpg"},
      {L"", L"attachment"},         {L"..", L"attachment(1)"},         {L"x/..", L"attachment(2)"},
      {L"c\x01" L"d", L"c_d"},     {L"noext", L"noext"},              {L"noext", L"noext(1)"},
      {L".hidden", L".hidden"},
  };
  std::set<std::wstring> taken;
  for (const Case& c : cases) {
    EXPECT_EQ(CMsgAttachmentPath::FileName(c.name, taken), c.file) << plat::ToUtf8(c.name);
  }
}

// A name over 255 bytes of UTF-8 is shortened to fit, whole characters, its extension and
// number kept; an extension that leaves no room is cut with the rest.
TEST(MsgAttachmentPathRules, LongNamesFit) {
  const auto bytes = [](const std::wstring& name) { return plat::ToUtf8(name).size(); };
  std::set<std::wstring> taken;
  const std::wstring ascii = std::wstring(300, L'a') + L".pdf";
  const std::wstring first = CMsgAttachmentPath::FileName(ascii, taken);
  EXPECT_EQ(first, std::wstring(251, L'a') + L".pdf");
  const std::wstring second = CMsgAttachmentPath::FileName(ascii, taken);
  EXPECT_EQ(second, std::wstring(248, L'a') + L"(1).pdf");

  const std::wstring wide = std::wstring(100, L'\u4e2d') + L".\u6587\u6863";  // 300 + 7 bytes
  const std::wstring fitted = CMsgAttachmentPath::FileName(wide, taken);
  EXPECT_LE(bytes(fitted), 255u);
  EXPECT_EQ(bytes(fitted), 253u);  // 82 whole characters of 3 bytes and the extension
  EXPECT_TRUE(fitted.ends_with(L".\u6587\u6863"));

  const std::wstring longExtension = L"a." + std::wstring(300, L'x');
  const std::wstring cut = CMsgAttachmentPath::FileName(longExtension, taken);
  EXPECT_EQ(cut, (L"a." + std::wstring(300, L'x')).substr(0, 255));
  EXPECT_EQ(CMsgAttachmentPath::FileName(std::wstring(255, L'b'), taken), std::wstring(255, L'b'));
}

// The folder is made piece by piece inside the documents folder; an unsafe account or
// message id, or a piece that leads outside through a link, makes nothing.
TEST(MsgAttachmentPathRules, FolderStaysInsideDocuments) {
  support::TempDir documents;
  support::TempDir outside;
  std::string folder;
  ASSERT_TRUE(CMsgAttachmentPath::MakeFolder(documents.Path(), L"139", L"m1", &folder));
  EXPECT_EQ(folder, documents.Path() + "/Orvane/139/MMS/m1");
  EXPECT_TRUE(fs::is_directory(folder));
  ASSERT_TRUE(CMsgAttachmentPath::MakeFolder(documents.Path(), L"139", L"m1", &folder));  // existing ones reused

  for (const auto& [account, id] : {std::pair<const wchar_t*, const wchar_t*>{L"..", L"m2"}, {L"139", L".."},
                                    {L"139", L"../../x"}, {L"", L"m2"}, {L"139", L""}, {L"a/b", L"m2"}}) {
    std::string none = "unchanged";
    EXPECT_FALSE(CMsgAttachmentPath::MakeFolder(documents.Path(), account, id, &none)) << plat::ToUtf8(id);
    EXPECT_EQ(none, "unchanged");
  }
  EXPECT_FALSE(Exists(documents.Path() + "/Orvane/139/MMS/m2"));
  EXPECT_FALSE(Exists(documents.Path() + "/Orvane/x"));

  ASSERT_EQ(symlink(outside.Path().c_str(), (documents.Path() + "/Orvane/evil").c_str()), 0);
  EXPECT_FALSE(CMsgAttachmentPath::MakeFolder(documents.Path(), L"evil", L"m3", &folder));
  EXPECT_FALSE(Exists(outside.Path() + "/MMS"));
}

// Tail blocks go in order to the contents' files, byte for byte; a missing second block
// leaves the first file and gives -1 with no path for the second.
TEST_F(MsgAttachmentTest, TailBlocksToFiles) {
  tagGetUniMsgByIDRet two = MessageWith(L"t1", {L"first.bin", L"second.bin"});
  const std::wstring tail = L"\r\nContent-ID: a\r\n\r\nYWJj\r\nContent-ID: b\r\n\r\nYWI=\r\n";
  ASSERT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(tail), two), 0);
  EXPECT_EQ(ReadFile(two.uniMsg.ctnLst[0].localPath), "abc");
  EXPECT_EQ(ReadFile(two.uniMsg.ctnLst[1].localPath), "ab");
  EXPECT_EQ(two.uniMsg.ctnLst[0].localPath, plat::FromUtf8(MmsFolder() + "/t1/first.bin"));

  tagGetUniMsgByIDRet short_ = MessageWith(L"t2", {L"a.bin", L"b.bin"});
  EXPECT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(L"\r\n\r\nYWJj\r\n"), short_), -1);
  EXPECT_EQ(ReadFile(short_.uniMsg.ctnLst[0].localPath), "abc");
  EXPECT_EQ(short_.uniMsg.ctnLst[1].localPath, L"");
  EXPECT_FALSE(Exists(MmsFolder() + "/t2/b.bin"));
}

// A block that is not Base64 (not whole groups, a letter outside the alphabet, a pad inside)
// fails the read (-1) and writes nothing; an empty block is an empty file. An existing
// file is replaced, and a link standing in its place is replaced, never followed.
TEST_F(MsgAttachmentTest, DecodingAndReplacing) {
  for (const wchar_t* text : {L"YWJjZ", L"YW*j", L"YQ==YWJj", L"YWJ\u00e9"}) {
    tagGetUniMsgByIDRet bad = MessageWith(L"t3", {L"bad.bin"});
    EXPECT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(L"\r\n\r\n" + std::wstring(text) + L"\r\n"), bad), -1)
        << plat::ToUtf8(text);
    EXPECT_EQ(bad.uniMsg.ctnLst[0].localPath, L"");
    EXPECT_FALSE(Exists(MmsFolder() + "/t3/bad.bin"));
  }
  tagGetUniMsgByIDRet odd = MessageWith(L"t3", {L"odd.bin"});
  ASSERT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(L"\r\n\r\n\r\n"), odd), 0);
  EXPECT_EQ(ReadFile(odd.uniMsg.ctnLst[0].localPath), "");

  support::TempDir outside;
  const std::string target = outside.File("victim");
  { std::ofstream(target) << "keep"; }
  ASSERT_EQ(unlink((MmsFolder() + "/t3/odd.bin").c_str()), 0);
  ASSERT_EQ(symlink(target.c_str(), (MmsFolder() + "/t3/odd.bin").c_str()), 0);
  ASSERT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(L"\r\n\r\nYWJj\r\n"), odd), 0);
  EXPECT_EQ(ReadFile(odd.uniMsg.ctnLst[0].localPath), "abc");
  EXPECT_FALSE(fs::is_symlink(MmsFolder() + "/t3/odd.bin"));
  EXPECT_EQ(ReadFile(plat::FromUtf8(target)), "keep");
}

// Names from the service cannot leave the message's folder, and a message id that is not
// one path piece saves nothing (-50).
TEST_F(MsgAttachmentTest, NamesAndIdsFromTheService) {
  tagGetUniMsgByIDRet climbing = MessageWith(L"t4", {L"../../../escape.txt", L"..\\..\\escape.txt"});
  ASSERT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(L"\r\n\r\nYQ==\r\n\r\n\r\nYg==\r\n"), climbing), 0);
  EXPECT_EQ(climbing.uniMsg.ctnLst[0].localPath, plat::FromUtf8(MmsFolder() + "/t4/escape.txt"));
  EXPECT_EQ(climbing.uniMsg.ctnLst[1].localPath, plat::FromUtf8(MmsFolder() + "/t4/escape(1).txt"));
  EXPECT_EQ(ReadFile(climbing.uniMsg.ctnLst[1].localPath), "b");

  tagGetUniMsgByIDRet badId = MessageWith(L"../../t5", {L"a.txt"});
  EXPECT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(L"\r\n\r\nYQ==\r\n"), badId), -50);
  EXPECT_EQ(badId.uniMsg.ctnLst[0].localPath, L"");
  EXPECT_FALSE(Exists(MmsFolder() + "/../../t5"));
}

// A message without contents makes no folder and gives 0.
TEST_F(MsgAttachmentTest, NoContentsNoFolder) {
  tagGetUniMsgByIDRet none = MessageWith(L"t6", {});
  EXPECT_EQ(CIMsg::BeginParseAttachment(ReplyWithTail(L"\r\n\r\nYQ==\r\n"), none), 0);
  EXPECT_FALSE(Exists(MmsFolder() + "/t6"));
}

}  // namespace
