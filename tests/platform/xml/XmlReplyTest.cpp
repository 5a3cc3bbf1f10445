#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/XmlCursor.h"

using plat::XmlCursor;

namespace {

// A catalogue listing in the service's "result" form: the code is an attribute of the root.
const wchar_t kListing[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    L"<result resultCode=\"0\">\n"
    L"  <getDiskResult>\n"
    L"    <nodeCount>3</nodeCount>\n"
    L"    <catalogList length=\"1\">\n"
    L"      <catalogInfo><catalogID>00019700101000000043</catalogID>"
    L"<catalogName>我的文档</catalogName></catalogInfo>\n"
    L"    </catalogList>\n"
    L"    <contentList length=\"2\">\n"
    L"      <contentInfo><contentName>a&amp;b.txt</contentName><contentID>1</contentID>"
    L"<contentTAGList><item>x</item></contentTAGList><commentCount>4</commentCount></contentInfo>\n"
    L"      <contentInfo><contentID>2</contentID><contentName><![CDATA[<c>.txt]]></contentName>"
    L"</contentInfo>\n"
    L"    </contentList>\n"
    L"  </getDiskResult>\n"
    L"</result>\n";

// Reads one entry the way the record readers do: every field from the first child on.
std::vector<std::wstring> Fields(XmlCursor xml, const std::vector<std::wstring>& names) {
  std::vector<std::wstring> values;
  for (const std::wstring& name : names) {
    xml.ResetChildPos();
    values.push_back(xml.FindChildElem(name) ? xml.GetChildData() : L"");
  }
  return values;
}

}  // namespace

// The "result" form: code attribute, then the payload walked list by list, each entry read
// by a reader that gets a copy of the cursor.
TEST(XmlCursorReply, ResultFormWithListings) {
  XmlCursor xml;
  ASSERT_TRUE(xml.SetDoc(kListing));
  ASSERT_TRUE(xml.FindElem(L"result"));
  EXPECT_EQ(xml.GetAttrib(L"resultCode"), L"0");
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem(L"getDiskResult"));
  ASSERT_TRUE(xml.FindChildElem(L"nodeCount"));
  EXPECT_EQ(xml.GetChildData(), L"3");

  ASSERT_TRUE(xml.FindChildElem(L"catalogList"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindChildElem(L"catalogInfo"));
  ASSERT_TRUE(xml.IntoElem());
  EXPECT_EQ(Fields(xml, {L"catalogName", L"catalogID"}),
            (std::vector<std::wstring>{L"我的文档", L"00019700101000000043"}));
  ASSERT_TRUE(xml.OutOfElem());
  ASSERT_TRUE(xml.OutOfElem());

  ASSERT_TRUE(xml.FindChildElem(L"contentList"));
  EXPECT_EQ(xml.GetChildAttrib(L"length"), L"2");
  ASSERT_TRUE(xml.IntoElem());
  std::vector<std::vector<std::wstring>> entries;
  while (entries.size() < 16 && xml.FindChildElem(L"contentInfo")) {
    ASSERT_TRUE(xml.IntoElem());
    entries.push_back(Fields(xml, {L"contentID", L"contentName", L"owner"}));
    ASSERT_TRUE(xml.OutOfElem());
  }
  EXPECT_EQ(entries, (std::vector<std::vector<std::wstring>>{{L"1", L"a&b.txt", L""},
                                                              {L"2", L"<c>.txt", L""}}));
}

// A failed "result" carries only its code; a reply with another root has no "result".
TEST(XmlCursorReply, ResultCodeAttribute) {
  struct Case {
    std::wstring reply;
    bool hasResult;
    std::wstring code;
  };
  const Case cases[] = {
      {L"<result resultCode=\"9304\"/>", true, L"9304"},
      {L"<result resultCode=\"200000400\"></result>", true, L"200000400"},
      {L"<result/>", true, L""},
      {L"<root><return>0</return></root>", false, L""},
      {L"<html><head><title>502</title></head></html>", false, L""},
  };
  for (const Case& c : cases) {
    XmlCursor xml;
    ASSERT_TRUE(xml.SetDoc(c.reply));
    EXPECT_EQ(xml.FindElem(L"result"), c.hasResult);
    EXPECT_EQ(xml.GetAttrib(L"resultCode"), c.code);
  }
}

// The account form: "root" with a "return" child; an element that stands before "return"
// is not found by a search that continues after it.
TEST(XmlCursorReply, RootReturnForm) {
  struct Case {
    const char* what;
    std::wstring reply;
    std::wstring token;
    std::wstring gateId;
  };
  const Case cases[] = {
      {"token after return",
       L"<root><return>0</return><token>T</token><userExtInfo><gateID>G</gateID>"
       L"</userExtInfo></root>",
       L"T", L"G"},
      {"token before return",
       L"<root><userExtInfo><gateID>G</gateID></userExtInfo><token>T</token>"
       L"<return>0</return></root>",
       L"", L"G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlCursor xml;
    ASSERT_TRUE(xml.SetDoc(c.reply));
    ASSERT_TRUE(xml.FindElem(L"root"));
    ASSERT_TRUE(xml.FindChildElem(L"return"));
    EXPECT_EQ(xml.GetChildData(), L"0");
    EXPECT_EQ(xml.FindChildElem(L"token") ? xml.GetChildData() : L"", c.token);
    xml.ResetChildPos();
    ASSERT_TRUE(xml.FindChildElem(L"userExtInfo"));
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindChildElem(L"gateID"));
    EXPECT_EQ(xml.GetChildData(), c.gateId);
    ASSERT_TRUE(xml.OutOfElem());
  }
}

// The form whose code is a "resultCode" child of "result".
TEST(XmlCursorReply, ResultCodeChildElement) {
  XmlCursor xml;
  ASSERT_TRUE(xml.SetDoc(L"<result><resultCode>9103</resultCode><desc>x</desc></result>"));
  ASSERT_TRUE(xml.FindElem(L"result"));
  EXPECT_EQ(xml.GetAttrib(L"resultCode"), L"");
  ASSERT_TRUE(xml.FindChildElem(L"resultCode"));
  EXPECT_EQ(xml.GetChildData(), L"9103");
}
