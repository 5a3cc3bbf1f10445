// The texts the push clients send and what they read of the service's answers.
#include <gtest/gtest.h>

#include "Push/PushWire/PushAnswers.h"
#include "Push/PushWire/PushCredential.h"
#include "Push/PushWire/PushEvent.h"
#include "Push/PushWire/PushServerList.h"
#include "Push/PushWire/PushTexts.h"

namespace {

// The strings are compared whole, so attribute order and quote style count as part of each text: a
// builder that reorders attributes fails here even though the XML means the same. The header
// leaves its stream element open, and BuildStreamEnd supplies the matching close.
TEST(PushTextsTest, StreamTextsAreWrittenAsTheServiceReadsThem) {
  EXPECT_EQ(BuildStreamHeader(L"push.example"),
            L"<?xml version='1.0'?><stream:stream to='push.example' xmlns='jabber:client:simplified' "
            L"xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>");
  // The credential goes in as Base64 text already; BuildAuth places it in the element without
  // encoding it again.
  EXPECT_EQ(BuildAuth(L"PC-1", L"Y3JlZA=="),
            L"<auth xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\" mechanism=\"TOKEN\" resource=\"PC-1\">Y3JlZA==</auth>");
  EXPECT_EQ(BuildPing(L"13800138000", L"push.example", L"PC-1", 2),
            L"<iq from=\"13800138000@push.example/PC-1\" to=\"push.example\" id=\"2\" type=\"get\">"
            L"<ping xmlns=\"urn:xmpp:ping\"></ping></iq>");
  EXPECT_EQ(BuildStreamEnd(), L"</stream:stream>");
}

// Values from outside are escaped, never markup.
TEST(PushTextsTest, ValuesAreEscaped) {
  // Each character is replaced once. Were the ampersand handled after the others, the quote's
  // &quot; would turn into &amp;quot;.
  EXPECT_EQ(BuildAuth(L"a\"<b>&", L"x"),
            L"<auth xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\" mechanism=\"TOKEN\" resource=\"a&quot;&lt;b&gt;&amp;\">x</auth>");
}

// Every BOSH body carries a fresh request id, whatever its kind.
TEST(PushTextsTest, BoshBodiesCarryTheNextRequestId) {
  // The counter is shared by the whole process, so the test takes its starting value from Next()
  // and checks the later ids relative to it.
  const std::uint64_t first = BoshRequestId::Next();
  const std::wstring session = BuildBoshSessionBody(L"138", L"push.example");
  EXPECT_EQ(session, L"<body rid=\"" + std::to_wstring(first) +
                         L"\" content=\"text/xml; charset=utf-8\" from=\"138@push.example\" hold=\"1\" "
                         L"to=\"push.example\" xmpp:version=\"1.0\" wait=\"30\" "
                         L"xmlns=\"http://jabber.org/protocol/httpbind\" xmlns:xmpp=\"urn:xmpp:xbosh:simplified\"></body>");
  // Getting first + 1 here shows that building the session body used the current id without
  // advancing it. A caller therefore calls Next() before each body, or two requests would carry
  // the same id.
  EXPECT_EQ(BoshRequestId::Next(), first + 1);
  EXPECT_EQ(BuildBoshAuthBody(L"S1", L"push.example", L"Q1JFRA==", L"PC-1"),
            L"<body rid=\"" + std::to_wstring(first + 1) +
                L"\" sid=\"S1\" xmpp:version=\"1.0\" from=\"push.example\" "
                L"xmlns=\"http://jabber.org/protocol/httpbind\" xmlns:xmpp=\"urn:xmpp:xbosh:simplified\">"
                L"<auth xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\" mechanism=\"TOKEN\" resource=\"PC-1\">Q1JFRA==</auth>"
                L"</body>");
  EXPECT_EQ(BoshRequestId::Next(), first + 2);
  EXPECT_EQ(BuildBoshPollBody(L"S1", L"push.example"),
            L"<body rid=\"" + std::to_wstring(first + 2) +
                L"\" sid=\"S1\" xmlns=\"http://jabber.org/protocol/httpbind\" to=\"push.example\"></body>");
}

TEST(PushTextsTest, CredentialIsBase64OfTheAccountDomainAndToken) {
  // "pc:138@push.example:t0k" in Base64.
  EXPECT_EQ(BuildCredential(L"138", L"push.example", L"t0k"), L"cGX2AGP4FRY2u0yaVUpluWGhNSm2NZj=");
  // The character takes three UTF-8 bytes, so "pc:", the account, "@d" and ":" make 9 bytes and 12
  // Base64 characters without padding. An empty token still leaves the colon before it.
  EXPECT_EQ(BuildCredential(L"张", L"d", L""), L"cGM65bygQGQ6");  // UTF-8 bytes
}

struct ServerCase {
  const wchar_t* list;
  std::vector<std::pair<std::string, int>> expected;
};

TEST(PushServerListTest, StreamEntriesTakeHostAndPort) {
  const ServerCase cases[] = {
      {L"10.0.0.1:5222,10.0.0.1:5223", {{"10.0.0.1", 5222}, {"10.0.0.1", 5223}}},
      {L"http://10.0.0.2:5222", {{"10.0.0.2", 5222}}},            // as the configuration stores it
      {L"nocolon,10.0.0.3:1,:7", {{"9.9.9.9", 2699}, {"10.0.0.3", 1}, {"10.0.0.3", 1}}},
      {L"10.0.0.4:notaport,10.0.0.4:70000,10.0.0.4:80", {{"10.0.0.4", 80}}},
      {L"", {}},
  };
  for (const ServerCase& c : cases) {
    std::vector<std::pair<std::string, int>> got;
    for (const PushEndpoint& e : XmppServers(c.list, "9.9.9.9")) got.emplace_back(e.host, e.port);
    // The failure text narrows each wide character to one char, which keeps it readable only for
    // ASCII lists like these.
    EXPECT_EQ(got, c.expected) << std::string(c.list, c.list + std::wcslen(c.list));
  }
}

TEST(PushServerListTest, ListsStopAtTheirTwoHundredthEntry) {
  // Ports 1000 to 1249 are all valid, so the limit alone brings 250 entries down to 200.
  std::wstring list;
  for (int i = 0; i < 250; ++i) list += L"10.0.0.1:" + std::to_wstring(1000 + i) + L",";
  EXPECT_EQ(XmppServers(list, "").size(), 200u);
  EXPECT_EQ(BoshServers(list, false).size(), 200u);
}

// The flag decides the scheme, false for https and true for http, and replaces one already written
// in the entry; a path such as /bind stays. The empty entry and "bad entry" are left out.
TEST(PushServerListTest, LongPollEntriesGetTheSchemeOfTheTransport) {
  EXPECT_EQ(BoshServers(L"127.0.0.1:8080,http://h:1/bind,,bad entry", false),
            (std::vector<std::string>{"https://127.0.0.1:8080", "https://h:1/bind"}));
  EXPECT_EQ(BoshServers(L"https://127.0.0.1:8080", true), std::vector<std::string>{"http://127.0.0.1:8080"});
}

// The item is inserted as raw markup, so cases can pass whole elements in whatever order they
// need.
std::wstring Message(const std::wstring& item) {
  return L"<message><event><items><item>" + item + L"</item></items></event></message>";
}

// An empty folder means that the stanza is read but names no folder.
struct EventCase {
  std::wstring item;
  std::wstring folder;
};

TEST(PushEventTest, CatalogueEventsNameTheirFolder) {
  // A path with text wins over itemIDList, so the first case gives /a/b/1234 and not 5; with an
  // empty path the list's 5678 is used.
  const EventCase cases[] = {
      {L"<eventid>8</eventid><data><itemIDList>5</itemIDList><path>/a/b/1234</path></data>", L"/a/b/1234"},
      {L"<eventid>8</eventid><data><itemIDList>5678</itemIDList><path></path></data>", L"5678"},
      {L"<eventid>8</eventid><data><itemIDList/><path/></data>", L""},
      {L"<eventid>9</eventid><data><path>/a/1</path></data>", L""},
      // data before eventid: the reader only moves forward, so no folder
      {L"<data><path>/a/1</path></data><eventid>8</eventid>", L""},
      // path before itemIDList: the list is found, the path before it is not
      {L"<eventid>8</eventid><data><path>/p/2</path><itemIDList>9</itemIDList></data>", L"9"},
  };
  for (const EventCase& c : cases) {
    PushEvent event;
    ASSERT_TRUE(ReadMessageStanza(Message(c.item), event));
    EXPECT_EQ(event.Folder(), c.folder) << c.item;
  }
  PushEvent event;
  EXPECT_FALSE(ReadMessageStanza(L"<iq/>", event));
  // An unclosed element is refused as a whole, just like a stanza with another root.
  EXPECT_FALSE(ReadMessageStanza(L"<message>", event));
}

TEST(PushEventTest, LongPollAnswersGiveEveryMessage) {
  const std::wstring answer = L"<body xmlns='x'>" +
                              Message(L"<eventid>8</eventid><data><path>/1</path></data>") +
                              Message(L"<eventid>14</eventid>") +
                              Message(L"<eventid>8</eventid><data><itemIDList>2</itemIDList></data>") + L"</body>";
  const std::vector<PushEvent> events = ReadBoshEvents(answer);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Folder(), L"/1");
  // Event 14 stays in the result in its place although it names no folder, so callers have to look
  // at eventId themselves.
  EXPECT_EQ(events[1].eventId, PushEvent::kBoshSlowDown);
  EXPECT_EQ(events[2].Folder(), L"2");
  EXPECT_TRUE(ReadBoshEvents(L"<html/>").empty());
  // Text that can't be parsed gives an empty list, the same as an answer without messages.
  EXPECT_TRUE(ReadBoshEvents(L"not xml").empty());
}

TEST(PushAnswersTest, HeartbeatIsTheDecimalAttribute) {
  EXPECT_EQ(ReadHeartbeat(L"<success heartbeat=\"60\"/>"), 60);
  // Zero stands for no usable heartbeat, whether the attribute is missing or negative; a number
  // too large is held at kMaxHeartbeat instead of wrapping.
  EXPECT_EQ(ReadHeartbeat(L"<success/>"), 0);
  EXPECT_EQ(ReadHeartbeat(L"<success heartbeat=\"-5\"/>"), 0);
  EXPECT_EQ(ReadHeartbeat(L"<success heartbeat=\"99999999999999\"/>"), kMaxHeartbeat);
}

TEST(PushAnswersTest, LongPollAnswers) {
  const BoshAnswer session = ReadBoshAnswer(L"<body sid=\"S9\" wait=\"30\"/>");
  EXPECT_TRUE(session.isBody);
  EXPECT_EQ(session.sid, L"S9");
  EXPECT_FALSE(session.terminated);
  EXPECT_TRUE(ReadBoshAnswer(L"<body type=\"terminate\" condition=\"item-not-found\"/>").terminated);
  EXPECT_TRUE(ReadBoshAnswer(L"<body><failure><not-authorized/></failure></body>").refused);
  // The root element's name decides isBody; a sid on another element doesn't make it an answer.
  EXPECT_FALSE(ReadBoshAnswer(L"<html sid=\"S9\"/>").isBody);
}

}  // namespace
