#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "plat/Text.h"
#include "plat/XmlCursor.h"

using plat::XmlCursor;

namespace {

XmlCursor Loaded(const std::wstring& text) {
  XmlCursor xml;
  EXPECT_TRUE(xml.SetDoc(text)) << plat::ToUtf8(text);
  return xml;
}

// Bounded, so that a search that never moves on fails instead of hanging.
constexpr std::size_t kMaxMatches = 16;

std::vector<std::wstring> DataOfEach(XmlCursor& xml, const std::wstring& name) {
  std::vector<std::wstring> found;
  while (found.size() < kMaxMatches && xml.FindElem(name)) {
    found.push_back(name.empty() ? xml.GetTagName() : xml.GetData());
  }
  return found;
}

}  // namespace

// A search by name or for any element continues after the previous match; a failed
// search leaves the position where it was.
TEST(XmlCursorRead, FindElemContinuesAfterThePreviousMatch) {
  const std::wstring doc = L"<r><item>1</item><x/><item>2</item><item>3</item></r>";
  XmlCursor xml = Loaded(doc);
  ASSERT_TRUE(xml.FindElem(L"r"));
  EXPECT_FALSE(xml.FindElem(L"r"));
  ASSERT_TRUE(xml.IntoElem());
  EXPECT_EQ(DataOfEach(xml, L"item"), (std::vector<std::wstring>{L"1", L"2", L"3"}));

  xml.ResetMainPos();
  EXPECT_EQ(DataOfEach(xml, L""), (std::vector<std::wstring>{L"item", L"x", L"item", L"item"}));

  xml.ResetMainPos();
  ASSERT_TRUE(xml.FindElem(L"x"));
  EXPECT_FALSE(xml.FindElem(L"nothing"));
  EXPECT_EQ(xml.GetTagName(), L"x");
  ASSERT_TRUE(xml.FindElem(L"item"));
  EXPECT_EQ(xml.GetData(), L"2");
}

// Names compare exactly: case matters and a parsed "<MSISDN >" is named without the blank.
TEST(XmlCursorRead, NamesCompareExactly) {
  XmlCursor xml = Loaded(L"<r><Item>a</Item><MSISDN >1</MSISDN ></r>");
  ASSERT_TRUE(xml.FindElem());
  EXPECT_FALSE(xml.FindChildElem(L"item"));
  EXPECT_TRUE(xml.FindChildElem(L"Item"));
  xml.ResetChildPos();
  EXPECT_FALSE(xml.FindChildElem(L"MSISDN "));
  ASSERT_TRUE(xml.FindChildElem(L"MSISDN"));
  EXPECT_EQ(xml.GetChildTagName(), L"MSISDN");
}

// A child search continues after the previous child match until the child position is
// reset; of two children with one name, the first wins after a reset.
TEST(XmlCursorRead, ChildSearchContinuesUntilReset) {
  XmlCursor xml = Loaded(L"<c><b>B1</b><a>A</a><b>B2</b></c>");
  EXPECT_FALSE(xml.FindChildElem(L"a"));  // no main position yet
  ASSERT_TRUE(xml.FindElem(L"c"));
  ASSERT_TRUE(xml.FindChildElem(L"a"));
  ASSERT_TRUE(xml.FindChildElem(L"b"));
  EXPECT_EQ(xml.GetChildData(), L"B2");
  EXPECT_FALSE(xml.FindChildElem(L"a"));
  EXPECT_EQ(xml.GetChildData(), L"B2");
  xml.ResetChildPos();
  ASSERT_TRUE(xml.FindChildElem(L"b"));
  EXPECT_EQ(xml.GetChildData(), L"B1");
}

// Entering a list from the child position and stepping out again leaves the list as the
// child position, so the next child search starts after it.
TEST(XmlCursorRead, OutOfElemMakesTheListTheChildPosition) {
  struct Case {
    const char* what;
    std::wstring doc;
    std::vector<std::wstring> tags;
    std::wstring commentCount;
  };
  const Case cases[] = {
      {"count after the list",
       L"<contentInfo><contentTAGList><item>a</item><x>no</x><item>b</item></contentTAGList>"
       L"<commentCount>5</commentCount></contentInfo>",
       {L"a", L"b"}, L"5"},
      {"count before the list is not seen",
       L"<contentInfo><commentCount>5</commentCount><contentTAGList><item>a</item>"
       L"</contentTAGList></contentInfo>",
       {L"a"}, L""},
      {"empty list", L"<contentInfo><contentTAGList/><commentCount>2</commentCount></contentInfo>",
       {}, L"2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlCursor xml = Loaded(c.doc);
    ASSERT_TRUE(xml.FindElem(L"contentInfo"));
    ASSERT_TRUE(xml.FindChildElem(L"contentTAGList"));
    ASSERT_TRUE(xml.IntoElem());
    std::vector<std::wstring> tags;
    while (tags.size() < kMaxMatches && xml.FindChildElem(L"item")) {
      tags.push_back(xml.GetChildData());
    }
    ASSERT_TRUE(xml.OutOfElem());
    EXPECT_EQ(xml.GetTagName(), L"contentInfo");
    EXPECT_EQ(xml.GetChildTagName(), L"contentTAGList");
    EXPECT_EQ(tags, c.tags);
    std::wstring count = xml.FindChildElem(L"commentCount") ? xml.GetChildData() : L"";
    EXPECT_EQ(count, c.commentCount);
  }
}

// Going into an element without a child position starts the search at its first child;
// stepping out continues among the outer siblings; the top level has no way out.
TEST(XmlCursorRead, IntoAndOutOfElem) {
  XmlCursor xml = Loaded(L"<r><a><x>1</x><y>2</y></a><b/></r>");
  EXPECT_FALSE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem(L"r"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem(L"a"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem(L"y"));
  EXPECT_EQ(xml.GetData(), L"2");
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(xml.GetTagName(), L"a");
  EXPECT_EQ(xml.GetChildTagName(), L"y");
  ASSERT_TRUE(xml.FindElem());
  EXPECT_EQ(xml.GetTagName(), L"b");
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(xml.GetTagName(), L"r");
  EXPECT_FALSE(xml.OutOfElem());

  xml.ResetPos();
  EXPECT_EQ(xml.GetTagName(), L"");
  ASSERT_TRUE(xml.FindElem());
  EXPECT_EQ(xml.GetTagName(), L"r");
}

// Attributes of the main and the child element, entities decoded; a missing attribute or
// position gives the empty text.
TEST(XmlCursorRead, AttributesReadAsText) {
  XmlCursor xml = Loaded(L"<result resultCode=\"0\" desc='a&amp;b &#x4E2D;'>"
                         L"<list length=\"2\"/></result>");
  EXPECT_EQ(xml.GetAttrib(L"resultCode"), L"");
  ASSERT_TRUE(xml.FindElem(L"result"));
  EXPECT_EQ(xml.GetAttrib(L"resultCode"), L"0");
  EXPECT_EQ(xml.GetAttrib(L"desc"), L"a&b 中");
  EXPECT_EQ(xml.GetAttrib(L"missing"), L"");
  EXPECT_EQ(xml.GetChildAttrib(L"length"), L"");
  ASSERT_TRUE(xml.FindChildElem(L"list"));
  EXPECT_EQ(xml.GetChildAttrib(L"length"), L"2");
  EXPECT_EQ(xml.GetChildAttrib(L"resultCode"), L"");
}

// Presence of an attribute is told apart from an empty value.
TEST(XmlCursorRead, HasAttribTellsEmptyFromAbsent) {
  XmlCursor xml = Loaded(L"<result empty=\"\" code=\"7\"/>");
  EXPECT_FALSE(xml.HasAttrib(L"code"));
  ASSERT_TRUE(xml.FindElem(L"result"));
  EXPECT_TRUE(xml.HasAttrib(L"code"));
  EXPECT_TRUE(xml.HasAttrib(L"empty"));
  EXPECT_FALSE(xml.HasAttrib(L"resultCode"));
}

// The data of an element is its text and CDATA, decoded and joined, child elements left
// out; blanks are kept as sent.
TEST(XmlCursorRead, DataOfElements) {
  struct Case {
    std::wstring inner;
    std::wstring data;
  };
  const Case cases[] = {
      {L"plain", L"plain"},
      {L"", L""},
      {L" ", L" "},
      {L"  a b  ", L"  a b  "},
      {L"&lt;&gt;&amp;&quot;&apos;", L"<>&\"'"},
      {L"&#x4E2D;&#25991;", L"中文"},
      {L"中文名.txt", L"中文名.txt"},
      {L"<![CDATA[<pid>1</pid>]]>", L"<pid>1</pid>"},
      {L"a<![CDATA[&b]]>c", L"a&bc"},
      {L"<![CDATA[a]]]]><![CDATA[>b]]>", L"a]]>b"},
      {L"1<b>inner</b>2", L"12"},
      {L"line1\r\nline2", L"line1\nline2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.inner));
    XmlCursor xml = Loaded(L"<r><e>" + c.inner + L"</e></r>");
    ASSERT_TRUE(xml.FindElem());
    ASSERT_TRUE(xml.FindChildElem(L"e"));
    EXPECT_EQ(xml.GetChildData(), c.data);
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_EQ(xml.GetData(), c.data);
  }
}

// Text that is not one well-formed document counts as a document with no root.
TEST(XmlCursorRead, MalformedTextHasNoRoot) {
  const std::wstring cases[] = {
      L"",
      L"  \r\n",
      L"Service Unavailable",
      L"<result resultCode=\"0\">",
      L"<result><a></result>",
      L"</result>",
      L"<html><body>error<br></body></html>",
      L"Error: <result resultCode=\"0\"/>",
      L"<result resultCode=\"0\"/> trailing",
      L"<![CDATA[x]]>",
      L"<![CDATA[ ]]><result/>",
      L"<result resultCode=\"0></result>",
  };
  for (const std::wstring& text : cases) {
    SCOPED_TRACE(plat::ToUtf8(text));
    XmlCursor xml;
    xml.AddElem(L"old");
    EXPECT_FALSE(xml.SetDoc(text));
    EXPECT_FALSE(xml.FindElem());
    EXPECT_FALSE(xml.FindChildElem());
    EXPECT_FALSE(xml.IntoElem());
    EXPECT_EQ(xml.GetDoc(), L"");
  }
}

// A declaration, comments and blanks around the root are accepted and not kept; several
// top-level elements are.
TEST(XmlCursorRead, AcceptedDocuments) {
  struct Case {
    std::wstring text;
    std::wstring doc;
  };
  const Case cases[] = {
      {L"<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<getDisk/>",
       L"<getDisk></getDisk>"},
      {L"\xFEFF<?xml version=\"1.0\" encoding=\"GBK\"?><r>中</r>", L"<r>中</r>"},
      {L"<!-- note --><r><!-- inside -->a</r>\n", L"<r>a</r>"},
      {L"\n<key>k</key>\n<time>t</time>\n", L"<key>k</key><time>t</time>"},
      {L"<r>\n  <a>1</a>\n  <b/>\n</r>", L"<r><a>1</a><b></b></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.text));
    XmlCursor xml = Loaded(c.text);
    EXPECT_EQ(xml.GetDoc(), c.doc);
    EXPECT_TRUE(xml.FindElem());
  }
}

// A written document reads back to the same text.
TEST(XmlCursorRead, WrittenDocumentRoundTrips) {
  XmlCursor written;
  written.AddElem(L"newEvent");
  written.AddChildElem(L"newEventReq");
  written.AddChildAttrib(L"v", L"\"q\" & 'a'");
  written.IntoElem();
  written.AddChildElem(L"account", L"<13800000000>");
  written.AddChildElem(L"subObjects", L"x]]>y", XmlCursor::CData);
  written.AddChildElem(L"extInfo");
  XmlCursor read = Loaded(written.GetDoc());
  EXPECT_EQ(read.GetDoc(), written.GetDoc());
}

// A copy has its own position and shares nothing visible: a reader given a copy leaves
// the caller where it was, and a write on either side stays on that side.
TEST(XmlCursorRead, CopiesAreIndependent) {
  XmlCursor xml = Loaded(L"<r><a>1</a><a>2</a></r>");
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.FindChildElem(L"a"));

  XmlCursor copy = xml;
  ASSERT_TRUE(copy.FindChildElem(L"a"));
  EXPECT_EQ(copy.GetChildData(), L"2");
  EXPECT_EQ(xml.GetChildData(), L"1");

  ASSERT_TRUE(copy.AddChildAttrib(L"seen", L"yes"));
  ASSERT_TRUE(copy.AddChildElem(L"b"));
  EXPECT_EQ(copy.GetDoc(), L"<r><a>1</a><a seen=\"yes\">2</a><b></b></r>");
  EXPECT_EQ(xml.GetDoc(), L"<r><a>1</a><a>2</a></r>");

  XmlCursor second = xml;
  ASSERT_TRUE(xml.AddChildAttrib(L"first", L"1"));
  EXPECT_EQ(xml.GetDoc(), L"<r><a first=\"1\">1</a><a>2</a></r>");
  EXPECT_EQ(second.GetDoc(), L"<r><a>1</a><a>2</a></r>");
  ASSERT_TRUE(second.FindChildElem());
  EXPECT_EQ(second.GetChildData(), L"2");

  second = copy;
  EXPECT_EQ(second.GetChildTagName(), L"b");
}

// A deeply nested reply is written out without running out of stack.
TEST(XmlCursorRead, DeepNestingIsWrittenIteratively) {
  constexpr int kDepth = 200000;
  std::wstring text;
  for (int i = 0; i < kDepth; ++i) text += L"<a>";
  text += L"x";
  for (int i = 0; i < kDepth; ++i) text += L"</a>";
  XmlCursor xml = Loaded(text);
  EXPECT_EQ(xml.GetDoc(), text);
}
