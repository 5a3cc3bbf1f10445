// The stream reader: however the reads cut the stream, the same items come out, once each,
// in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Push/PushWire/StreamParser.h"

namespace {

using Kind = StreamItem::Kind;

const std::string kHeader =
    "<?xml version='1.0'?><stream:stream from='d' id='1' xmlns='jabber:client:simplified' "
    "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
const std::string kSuccess = "<success xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\" heartbeat=\"60\"/>";
const std::string kPong = "<iq type='result' id='2' from='d'/>";
const std::string kEvent =
    "<message from=\"d\" to=\"a@d\"><event><items><item><eventid>8</eventid><data><itemIDList>5</itemIDList>"
    "<path>/a/b/1234</path></data></item></items></event></message>";
// A ">" inside a quoted value, a CDATA section with markup, nested elements, CJK text.
const std::string kTricky = "<message a='x>y' b=\"</message>\"><body><![CDATA[<not a tag></message>]]></body></message>";
const std::string kNested = "<message><message><x/></message><y>文件</y></message>";

const std::string kStream = kHeader + "\r\n" + kSuccess + "<!-- keep-alive <x> -->" + kPong + "  \n" + kEvent +
                            kTricky + kNested + " </stream:stream>";

struct Expected {
  Kind kind;
  std::string name;
  std::string text;
};

const std::vector<Expected> kItems = {
    {Kind::StreamOpen, "stream:stream", kHeader.substr(kHeader.find("<stream:stream"))},
    {Kind::Stanza, "success", kSuccess},
    {Kind::Stanza, "iq", kPong},
    {Kind::Stanza, "message", kEvent},
    {Kind::Stanza, "message", kTricky},
    {Kind::Stanza, "message", kNested},
    {Kind::StreamEnd, "stream:stream", ""},
};

// Feeds the pieces in order; every item that came out.
std::vector<StreamItem> FeedAll(const std::vector<std::string>& pieces) {
  StreamParser parser;
  std::vector<StreamItem> items;
  for (const std::string& piece : pieces) EXPECT_TRUE(parser.Feed(piece, items));
  EXPECT_EQ(parser.Pending(), 0u);
  return items;
}

void ExpectItems(const std::vector<StreamItem>& items, const std::string& how) {
  ASSERT_EQ(items.size(), kItems.size()) << how;
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, kItems[i].kind) << how << " item " << i;
    EXPECT_EQ(items[i].name, kItems[i].name) << how << " item " << i;
    if (kItems[i].kind != Kind::StreamEnd) {
      EXPECT_EQ(items[i].text, kItems[i].text) << how << " item " << i;
    }
  }
}

TEST(StreamParserTest, TheWholeStreamInOneRead) { ExpectItems(FeedAll({kStream}), "one read"); }

// Every place a read could end: before it and after it the same items.
TEST(StreamParserTest, SplitAtEveryByteBoundary) {
  for (std::size_t cut = 0; cut <= kStream.size(); ++cut) {
    ExpectItems(FeedAll({kStream.substr(0, cut), kStream.substr(cut)}), "cut at " + std::to_string(cut));
    if (HasFailure()) return;
  }
}

TEST(StreamParserTest, OneByteAtATime) {
  std::vector<std::string> bytes;
  for (char c : kStream) bytes.emplace_back(1, c);
  ExpectItems(FeedAll(bytes), "byte by byte");
}

// Reads of a few sizes, each cutting the stream at many places at once.
TEST(StreamParserTest, ReadsOfManySizes) {
  for (std::size_t size : {2u, 3u, 7u, 64u, 100u, 4096u}) {
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < kStream.size(); at += size) reads.push_back(kStream.substr(at, size));
    ExpectItems(FeedAll(reads), "reads of " + std::to_string(size));
  }
}

TEST(StreamParserTest, ItemsComeOutOnlyWhenWhole) {
  StreamParser parser;
  std::vector<StreamItem> items;
  ASSERT_TRUE(parser.Feed(kHeader + kEvent.substr(0, 40), items));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, Kind::StreamOpen);
  EXPECT_GT(parser.Pending(), 0u);
  ASSERT_TRUE(parser.Feed(kEvent.substr(40) + kEvent + kEvent.substr(0, 5), items));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].text, kEvent);
  EXPECT_EQ(items[2].text, kEvent);
  EXPECT_EQ(parser.Pending(), 5u);
}

// A server that sends its stanzas without a stream header still has them read.
TEST(StreamParserTest, StanzasWithoutAStreamHeader) {
  StreamParser parser;
  std::vector<StreamItem> items;
  ASSERT_TRUE(parser.Feed("stream:stream" + kSuccess + kPong, items));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, "success");
  EXPECT_EQ(items[1].name, "iq");
}

// What cannot be read on: the stream must be dropped, and stays unread until Reset.
TEST(StreamParserTest, BrokenStreamsFail) {
  const std::string cases[] = {
      "</message>",                                   // an end without its start
      "<message><x></message>",                       // a stanza closed by another name
      "<!DOCTYPE x>",                                 // no document type in a stream
      "<![CDATA[x]]>",                                // character data outside a stanza
      "<message <x>",                                 // "<" inside a tag
      "< >",                                          // a tag without a name
      "<message>" + std::string(StreamParser::kMaxStanzaBytes, 'x'),  // a stanza over the limit
  };
  for (const std::string& text : cases) {
    StreamParser parser;
    std::vector<StreamItem> items;
    EXPECT_FALSE(parser.Feed(text, items)) << text.substr(0, 40);
    EXPECT_FALSE(parser.Feed(kSuccess, items));
    EXPECT_TRUE(items.empty());
    parser.Reset();
    EXPECT_TRUE(parser.Feed(kSuccess, items));
    EXPECT_EQ(items.size(), 1u);
  }
}

}  // namespace
