/*
 * Builds small documents through the writing calls of XmlCursor and compares the whole text from
 * GetDoc() with a literal, so a stray blank or a reordered attribute fails a test. The first three
 * tests hand tables of build steps to ExpectWrites; the later ones drive a cursor directly, some
 * also checking return values or reading the text back. A successful AddElem moves the main
 * position to the new element and AddChildElem the child position, and the next call works from
 * there, so the order of calls decides the shape of the document.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "plat/Text.h"
#include "plat/XmlCursor.h"

using plat::XmlCursor;

namespace {

struct WriteCase {
  const char* what;
  // Gets an empty cursor. Results of the calls inside are not checked, so a step that fails shows
  // only as a difference in the text.
  std::function<void(XmlCursor&)> build;
  std::wstring expected;
};

void ExpectWrites(const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh cursor for each case, so no position or content carries over from the one before.
    XmlCursor xml;
    c.build(xml);
    EXPECT_EQ(xml.GetDoc(), c.expected);
  }
}

}  // namespace

// Request bodies come out raw: no declaration, no indentation, names as given (trailing
// blank included), empty elements with both tags, nesting through IntoElem / OutOfElem.
TEST(XmlCursorWrite, RequestBodiesAreByteExact) {
  ExpectWrites({
      {"flat request with blank-suffixed name and empty element",
       [](XmlCursor& x) {
         x.AddElem(L"getDisk");
         x.AddChildElem(L"MSISDN ", L"13800000000");
         x.AddChildElem(L"catalogID", L"00019700101000000001");
         x.AddChildElem(L"channelList");
       },
       L"<getDisk><MSISDN >13800000000</MSISDN ><catalogID>00019700101000000001</catalogID>"
       L"<channelList></channelList></getDisk>"},
      {"request element with a list, then a field after the list",
       [](XmlCursor& x) {
         x.AddElem(L"inviteShare");
         x.AddChildElem(L"inviteShareReq");
         // Makes inviteShareReq the main element; without this step the account would land beside
         // it instead of inside.
         x.IntoElem();
         x.AddChildElem(L"account", L"a");
         x.AddChildElem(L"shareeList");
         // Must come before IntoElem: the attribute goes to the child position, which is
         // shareeList only until the cursor enters it.
         x.AddChildAttrib(L"length", 2);
         x.IntoElem();
         x.AddChildElem(L"item", L"x");
         x.AddChildElem(L"item", L"y");
         // Leaves shareeList as the child position, so desc is added after the list and not among
         // its items.
         x.OutOfElem();
         x.AddChildElem(L"desc");
         x.OutOfElem();
       },
       L"<inviteShare><inviteShareReq><account>a</account><shareeList length=\"2\">"
       L"<item>x</item><item>y</item></shareeList><desc></desc></inviteShareReq></inviteShare>"},
      {"empty list",
       [](XmlCursor& x) {
         x.AddElem(L"getEvents");
         x.AddChildElem(L"eventIDs");
         x.AddChildAttrib(L"length", 0);
       },
       L"<getEvents><eventIDs length=\"0\"></eventIDs></getEvents>"},
      {"nesting by IntoElem and AddElem",
       [](XmlCursor& x) {
         x.AddElem(L"a");
         // With no child position this enters a itself, so the next AddElem writes a first child
         // instead of a sibling.
         x.IntoElem();
         x.AddElem(L"b", L"1");
         x.AddElem(L"c");
         x.IntoElem();
         x.AddElem(L"d", L"2");
         // The main position goes from d back to c, which makes e a sibling of c.
         x.OutOfElem();
         x.AddElem(L"e");
       },
       L"<a><b>1</b><c><d>2</d></c><e></e></a>"},
      {"top-level siblings without an enclosing element",
       [](XmlCursor& x) {
         x.AddElem(L"key", L"Mgr.Lock.ForgetMima");
         x.AddElem(L"oprStartTime", L"20240102030405");
         x.AddElem(L"owner", L"13800000000");
       },
       L"<key>Mgr.Lock.ForgetMima</key><oprStartTime>20240102030405</oprStartTime>"
       L"<owner>13800000000</owner>"},
  });
}

// A new element goes right after the position it is added at, not at the end.
TEST(XmlCursorWrite, ElementsAreInsertedAfterThePosition) {
  ExpectWrites({
      {"child after the child position",
       [](XmlCursor& x) {
         x.AddElem(L"r");
         x.AddChildElem(L"a");
         x.AddChildElem(L"c");
         // The child position is on c after the adds, and a search only moves forward. Without the
         // reset a would not be found, the position would stay on c and b would be written last.
         x.ResetChildPos();
         x.FindChildElem(L"a");
         x.AddChildElem(L"b");
       },
       L"<r><a></a><b></b><c></c></r>"},
      {"child without a child position goes last",
       [](XmlCursor& x) {
         x.AddElem(L"r");
         x.AddChildElem(L"a");
         x.ResetChildPos();
         x.AddChildElem(L"b");
       },
       L"<r><a></a><b></b></r>"},
      {"sibling after the main position",
       [](XmlCursor& x) {
         x.AddElem(L"a");
         x.AddElem(L"c");
         // Same need as for children: the main position is on c, and a search from there would not
         // reach a.
         x.ResetPos();
         x.FindElem(L"a");
         x.AddElem(L"b");
       },
       L"<a></a><b></b><c></c>"},
  });
}

// Attributes keep the order they were added in; setting one again keeps its place.
TEST(XmlCursorWrite, AttributesKeepTheirOrder) {
  ExpectWrites({
      {"namespace declarations in order",
       [](XmlCursor& x) {
         x.AddElem(L"D:propfind");
         x.AddAttrib(L"xmlns:D", L"DAV:");
         x.AddAttrib(L"xmlns:CS", L"http://calendarserver.org/ns/");
         x.AddAttrib(L"xmlns:C", L"urn:ietf:params:xml:ns:caldav");
         x.AddChildElem(L"D:prop");
       },
       L"<D:propfind xmlns:D=\"DAV:\" xmlns:CS=\"http://calendarserver.org/ns/\" "
       L"xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop></D:prop></D:propfind>"},
      {"set again in place",
       [](XmlCursor& x) {
         x.AddElem(L"e");
         x.AddAttrib(L"a", L"1");
         x.AddAttrib(L"b", L"2");
         // Changes the value where it stands: a="3" stays before b="2", and a is not written
         // twice.
         x.AddAttrib(L"a", L"3");
       },
       L"<e a=\"3\" b=\"2\"></e>"},
      {"empty child with attributes only",
       [](XmlCursor& x) {
         x.AddElem(L"C:comp-filter");
         x.AddChildElem(L"C:time-range");
         x.AddChildAttrib(L"start", L"20240101T000000Z");
         x.AddChildAttrib(L"end", L"20240201T000000Z");
       },
       L"<C:comp-filter><C:time-range start=\"20240101T000000Z\" end=\"20240201T000000Z\">"
       L"</C:time-range></C:comp-filter>"},
  });
}

// The five XML specials are escaped in data and attribute values; other text, Chinese
// included, passes unchanged.
TEST(XmlCursorWrite, EscapesSpecialsInDataAndAttributes) {
  XmlCursor xml;
  xml.AddElem(L"r");
  // The same text goes into an attribute and into data, showing that both kinds of quote are
  // escaped in either place.
  xml.AddAttrib(L"v", L"a&b<c>d\"e'f");
  xml.AddChildElem(L"name", L"a&b<c>d\"e'f");
  xml.AddChildElem(L"cn", L"中文 文件.txt");
  EXPECT_EQ(xml.GetDoc(),
            L"<r v=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\"><name>a&amp;b&lt;c&gt;d&quot;e&apos;f</name>"
            L"<cn>中文 文件.txt</cn></r>");
}

// Numbers are written in decimal, the extremes of 64 bits included.
TEST(XmlCursorWrite, IntegersAreDecimal) {
  XmlCursor xml;
  xml.AddElem(L"r", 7);
  xml.AddAttrib(L"n", -1);
  // The lowest value has no positive counterpart in 64 bits, so a conversion that negates first
  // would overflow here.
  xml.AddChildElem(L"min", std::numeric_limits<std::int64_t>::min());
  xml.AddChildElem(L"max", std::numeric_limits<std::int64_t>::max());
  // Lands on max, the child added last.
  xml.AddChildAttrib(L"length", 0);
  EXPECT_EQ(xml.GetDoc(),
            L"<r n=\"-1\">7<min>-9223372036854775808</min>"
            L"<max length=\"0\">9223372036854775807</max></r>");
}

// CDATA content is written as markup; every "]]>" inside is split across two sections, and
// reading the text back gives the original.
TEST(XmlCursorWrite, CDataSplitsTheEndMarker) {
  struct Case {
    std::wstring text;
    std::wstring written;
  };
  // The cut falls between "]]" and ">": "a]]>b" becomes one section with "a]]" and one with ">b".
  // Without a ">" there is no cut, so "a]]" stays whole and its brackets simply precede the
  // closing marker.
  const Case cases[] = {
      {L"<key>k</key><time>1</time>", L"<![CDATA[<key>k</key><time>1</time>]]>"},
      {L"a]]>b", L"<![CDATA[a]]]]><![CDATA[>b]]>"},
      {L"]]>", L"<![CDATA[]]]]><![CDATA[>]]>"},
      {L"]]>]]>", L"<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
      {L"]]]>", L"<![CDATA[]]]]]><![CDATA[>]]>"},
      {L"a]]", L"<![CDATA[a]]]]>"},
      {L"&<>", L"<![CDATA[&<>]]>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.text));
    XmlCursor xml;
    xml.AddElem(L"userBehaviorLog");
    xml.AddChildElem(L"item", c.text, XmlCursor::CData);
    EXPECT_EQ(xml.GetDoc(), L"<userBehaviorLog><item>" + c.written + L"</item></userBehaviorLog>");

    // A second cursor sees only the written text, so the match proves that the split sections join
    // again on reading.
    XmlCursor back;
    ASSERT_TRUE(back.SetDoc(xml.GetDoc()));
    ASSERT_TRUE(back.FindElem());
    ASSERT_TRUE(back.FindChildElem(L"item"));
    EXPECT_EQ(back.GetChildData(), c.text);
  }
}

// SetData replaces the data of the main element, as text or as CDATA.
TEST(XmlCursorWrite, SetDataReplacesTheData) {
  XmlCursor xml;
  xml.AddElem(L"r");
  xml.AddChildElem(L"a", L"old");
  // SetData works on the main element, so the cursor has to enter a first.
  xml.IntoElem();
  EXPECT_TRUE(xml.SetData(L"x<y"));
  EXPECT_EQ(xml.GetDoc(), L"<r><a>x&lt;y</a></r>");
  EXPECT_TRUE(xml.SetData(L"<pid>1</pid>", XmlCursor::CData));
  EXPECT_EQ(xml.GetDoc(), L"<r><a><![CDATA[<pid>1</pid>]]></a></r>");
  // Empty text removes the CDATA section as well, and the element keeps both tags.
  EXPECT_TRUE(xml.SetData(L""));
  EXPECT_EQ(xml.GetDoc(), L"<r><a></a></r>");
}

// Writes that have no place to go fail and leave the document as it was.
TEST(XmlCursorWrite, WritesWithoutAPositionFail) {
  // Nothing has been added yet, so there is no main position to write to, enter or leave. AddElem
  // could start a document here, but is refused for its empty name.
  XmlCursor xml;
  EXPECT_FALSE(xml.AddChildElem(L"a"));
  EXPECT_FALSE(xml.AddAttrib(L"a", L"1"));
  EXPECT_FALSE(xml.SetData(L"x"));
  EXPECT_FALSE(xml.IntoElem());
  EXPECT_FALSE(xml.OutOfElem());
  EXPECT_FALSE(xml.AddElem(L""));
  EXPECT_EQ(xml.GetDoc(), L"");

  xml.AddElem(L"r");
  // The main position is on r, but no child has been added or found to take the attribute.
  EXPECT_FALSE(xml.AddChildAttrib(L"a", L"1"));
  EXPECT_FALSE(xml.AddChildElem(L""));
  EXPECT_FALSE(xml.AddAttrib(L"", L"1"));
  xml.AddChildElem(L"c");
  // r now contains c, and SetData fails rather than replace that child with text.
  EXPECT_FALSE(xml.SetData(L"x"));
  EXPECT_EQ(xml.GetDoc(), L"<r><c></c></r>");
}
