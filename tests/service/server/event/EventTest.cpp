#include <gtest/gtest.h>

#include <string>

#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/event/IEvent.h"
#include "service/DiskFixture.h"
#include "service/ServiceEmulator.h"
#include "support/Emulator.h"

namespace {

using Created = Delivered<tagNewEventRes>;
using Listed = Delivered<tagEventRes>;
using Undone = Delivered<tagundoEventRsp>;

constexpr char kEventPath[] = "/lumoraApp/devapp/oxel_timeline.IEvent";

std::wstring DemoW() { return plat::FromUtf8(ServiceTest::Emu().DemoAccount()); }

tagNewEventReq NewEvent(const std::wstring& space, const std::wstring& subObjects) {
  tagNewEventReq req;
  req.strReserved = L"never sent";
  req.eventType = L"3";
  req.space = space;
  req.subObjects = subObjects;
  req.objectNum = L"2";
  return req;
}

// In a process of its own, where no Init has happened: refused, nothing called back.
TEST(EventBeforeInit, RefusedWithoutSending) {
  EXPECT_IN_FRESH_PROCESS([] {
    tagNewEventRes created;
    tagEventRes listed;
    tagundoEventRsp undone;
    return CIEvent::CreateNewEvent(NewEvent(L"s", L"o"), created, nullptr, nullptr) == -2 &&
           CIEvent::GetEvents({}, listed, &Listed::On, nullptr) == -2 &&
           CIEvent::UndoEvent({L"a", L"a", L"1"}, undone, nullptr, nullptr) == -2 && Listed::Calls() == 0;
  }());
}

class Timeline : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Created::Reset();
    Listed::Reset();
    Undone::Reset();
    SignIn("tok-timeline");
  }

  // The account service's session, which initialises the class through its hook.
  static void SignIn(const std::string& token) {
    SignInAs(Emu().DemoAccount(), "tok-timeline");
    CAas::SetTokenInfo(DemoW(), plat::FromUtf8(token), L"dev-ev");
  }

  static std::wstring Create(const std::wstring& space, const std::wstring& subObjects) {
    tagNewEventRes ret;
    EXPECT_EQ(CIEvent::CreateNewEvent(NewEvent(space, subObjects), ret, nullptr, nullptr), 0);
    return ret.eventID;
  }
};

// Each operation's body element by element: the declaration only before create and
// withdraw, the sub-objects as CDATA (a "]]>" split across sections), the id list with its
// length, and every request signed with the session's header block.
TEST_F(Timeline, RequestBodies) {
  const std::string demo = Emu().DemoAccount();
  Create(L"/docs", L"a]]>b");
  tagGetEventsReq read;
  read.strReserved = L"never sent";
  read.eventIDs = {L"7", L"8", L"9"};
  read.eventSort = L"1";
  read.spaceSort = L"2";
  read.spaceOwner = DemoW();
  read.bNum = L"1";
  read.eNum = L"20";
  read.bTime = L"20260101000000";
  read.eTime = L"20261231000000";
  tagEventRes listed;
  EXPECT_EQ(CIEvent::GetEvents(read, listed, nullptr, nullptr), 0);
  tagGetEventsReq none;
  EXPECT_EQ(CIEvent::GetEvents(none, listed, nullptr, nullptr), 0);
  tagundoEventRsp undone;
  EXPECT_EQ(CIEvent::UndoEvent({DemoW(), DemoW(), L"77"}, undone, nullptr, nullptr), 200000404);

  const std::string decl = "<?xml version='1.0' encoding='UTF-8'?>\r\n";
  const std::string empties = "<eventSort></eventSort><spaceSort></spaceSort><spaceOwner></spaceOwner><bNum></bNum>"
                              "<eNum></eNum><bTime></bTime><eTime></eTime>";
  const std::string expected[] = {
      decl + "<newEvent><newEventReq><account>" + demo +
          "</account><eventType>3</eventType><space>/docs</space><subObjects><![CDATA[a]]]]><![CDATA[>b]]>"
          "</subObjects><objectNum>2</objectNum><extInfo></extInfo></newEventReq></newEvent>",
      "<getEvents><getEventsReq><account>" + demo +
          "</account><eventIDs length=\"3\"><item>7</item><item>8</item><item>9</item></eventIDs><eventSort>1"
          "</eventSort><spaceSort>2</spaceSort><spaceOwner>" + demo +
          "</spaceOwner><bNum>1</bNum><eNum>20</eNum><bTime>20260101000000</bTime><eTime>20261231000000</eTime>"
          "</getEventsReq></getEvents>",
      "<getEvents><getEventsReq><account>" + demo + "</account><eventIDs length=\"0\"></eventIDs>" + empties +
          "</getEventsReq></getEvents>",
      decl + "<undoEvent><undoEventReq><account>" + demo + "</account><eventOwner>" + demo +
          "</eventOwner><eventID>77</eventID></undoEventReq></undoEvent>",
  };
  auto sent = Requests(kEventPath);
  ASSERT_EQ(sent.size(), std::size(expected));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].body, expected[i]) << i;
    EXPECT_EQ(sent[i].scheme, "https") << i;
    EXPECT_EQ(sent[i].Header("Content-Type"), "text/xml;UTF-8") << i;
    EXPECT_EQ(sent[i].Header("x-deviceID"), "dev-ev") << i;
    EXPECT_FALSE(sent[i].Header("Authorization").empty()) << i;
    EXPECT_NE(sent[i].Header("Accept"), "text/xml") << i;
  }
}

// The timeline round trip, synchronous: created events are read back newest first with
// every field, the sub-objects intact; a withdrawn one reads with status 1; ids and the
// range narrow the list.
TEST_F(Timeline, CreateReadWithdraw) {
  const std::wstring first = Create(L"/docs", L"a]]>b & <c>");
  const std::wstring second = Create(L"/photos", L"p");
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  tagEventRes all;
  ASSERT_EQ(CIEvent::GetEvents({}, all, nullptr, nullptr), 0);
  ASSERT_EQ(all.count, 2);
  ASSERT_EQ(all.events.size(), 2u);
  const tagEventInfo& older = all.events[1];
  EXPECT_EQ(all.events[0].eventID, second);
  EXPECT_EQ(older.eventID, first);
  EXPECT_EQ(older.eventOwner, DemoW());
  EXPECT_EQ(older.operatorName, DemoW());
  EXPECT_EQ(older.eventType, 3);
  EXPECT_EQ(older.space, L"/docs");
  EXPECT_EQ(older.subObjects, L"a]]>b & <c>");
  EXPECT_EQ(older.objectNum, 2);
  EXPECT_GT(older.oprTime, 0);
  EXPECT_EQ(older.status, 0);

  tagundoEventRsp undone;
  EXPECT_EQ(CIEvent::UndoEvent({DemoW(), DemoW(), first}, undone, nullptr, nullptr), 0);
  tagGetEventsReq byId;
  byId.eventIDs = {first};
  tagEventRes one;
  ASSERT_EQ(CIEvent::GetEvents(byId, one, nullptr, nullptr), 0);
  ASSERT_EQ(one.events.size(), 1u);
  EXPECT_EQ(one.events[0].status, 1);
  tagGetEventsReq range;
  range.bNum = L"2";
  range.eNum = L"2";
  tagEventRes page;
  ASSERT_EQ(CIEvent::GetEvents(range, page, nullptr, nullptr), 0);
  EXPECT_EQ(page.count, 2);
  ASSERT_EQ(page.events.size(), 1u);
  EXPECT_EQ(page.events[0].eventID, first);
}

// Asynchronously, with callbacks never filed (the request carries its code), each record
// reaches its callback with a null user data whatever the caller passed.
TEST_F(Timeline, AsyncCallbacks) {
  int tag = 0;
  tagNewEventRes created;
  ASSERT_EQ(CIEvent::CreateNewEvent(NewEvent(L"/a", L"x"), created, &Created::On, &tag), 0);
  ASSERT_TRUE(Created::Wait());
  EXPECT_EQ(Created::Result(), 0);
  EXPECT_FALSE(Created::Last().eventID.empty());
  EXPECT_EQ(Created::Last().pUserData, nullptr);
  EXPECT_TRUE(created.eventID.empty());

  tagEventRes listed;
  ASSERT_EQ(CIEvent::GetEvents({}, listed, &Listed::On, &tag), 0);
  ASSERT_TRUE(Listed::Wait());
  EXPECT_EQ(Listed::Result(), 0);
  ASSERT_EQ(Listed::Last().events.size(), 1u);
  EXPECT_EQ(Listed::Last().pUserData, nullptr);

  tagundoEventRsp undone;
  ASSERT_EQ(CIEvent::UndoEvent({DemoW(), DemoW(), Created::Last().eventID}, undone, &Undone::On, &tag), 0);
  ASSERT_TRUE(Undone::Wait());
  EXPECT_EQ(Undone::Result(), 0);
  EXPECT_EQ(Undone::Last().pUserData, nullptr);
}

// The failures: a stale token and another owner give the service's codes, a dropped
// connection the transport's, a refused asynchronous request -1 without a callback.
TEST_F(Timeline, Failures) {
  const std::wstring id = Create(L"/a", L"x");
  tagundoEventRsp undone;
  EXPECT_EQ(CIEvent::UndoEvent({DemoW(), L"13900000009", id}, undone, nullptr, nullptr), 204009152);
  EXPECT_EQ(CIEvent::UndoEvent({L"13900000009", L"13900000009", id}, undone, nullptr, nullptr), 204009152);
  tagEventRes listed;
  CHttpX::StopReq(1);
  EXPECT_EQ(CIEvent::GetEvents({}, listed, &Listed::On, nullptr), -1);
  CHttpX::StopReq(0);
  SignIn("stale");
  EXPECT_EQ(CIEvent::GetEvents({}, listed, nullptr, nullptr), 9101);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kEventPath).Always()));
  const int dropped = CIEvent::GetEvents({}, listed, nullptr, nullptr);
  EXPECT_NE(dropped, 0);
  EXPECT_NE(dropped, -50);
  EXPECT_EQ(Listed::Calls(), 0);
}

// The readers: the envelope and response elements, entries read whatever the order of
// their children, missing fields empty or 0.
TEST(EventReader, Replies) {
  tagEventRes two;
  ASSERT_EQ(CIEvent::ParseGetEvents(
                L"<result resultCode=\"0\"><getEventsRes><eventList>"
                L"<eventInfo><status>1</status><eventID>e1</eventID><oprTime>1700000000</oprTime>"
                L"<eventType>4</eventType><spaceName>S</spaceName><relativeEventID>r</relativeEventID></eventInfo>"
                L"<eventInfo><relativeEventID>r2</relativeEventID><objectNum>9</objectNum><operator>op</operator>"
                L"<eventID>e2</eventID><spaceContext>5</spaceContext><clientType>PC</clientType></eventInfo>"
                L"</eventList><count>2</count></getEventsRes></result>",
                two),
            0);
  EXPECT_EQ(two.count, 2);
  ASSERT_EQ(two.events.size(), 2u);
  EXPECT_EQ(two.events[0].eventID, L"e1");
  EXPECT_EQ(two.events[0].status, 1);
  EXPECT_EQ(two.events[0].oprTime, 1700000000);
  EXPECT_EQ(two.events[0].eventType, 4);
  EXPECT_EQ(two.events[0].spaceName, L"S");
  EXPECT_EQ(two.events[0].relativeEventID, L"r");
  EXPECT_EQ(two.events[0].operatorName, L"");
  EXPECT_EQ(two.events[1].eventID, L"e2");
  EXPECT_EQ(two.events[1].objectNum, 9);
  EXPECT_EQ(two.events[1].spaceContext, 5);
  EXPECT_EQ(two.events[1].operatorName, L"op");
  EXPECT_EQ(two.events[1].clientType, L"PC");
  EXPECT_EQ(two.events[1].status, 0);

  const struct {
    const wchar_t* reply;
    int created;
    const wchar_t* eventId;
    int listed;
    int undone;
  } cases[] = {
      {L"<html/>", -50, L"", -50, -50},
      {L"<result resultCode=\"0\"/>", -50, L"", -50, 0},
      {L"<result resultCode=\"0\"><newEventRes/><getEventsRes/></result>", 0, L"", 0, 0},
      {L"<result resultCode=\"0\"><newEventRes><eventID>n1</eventID></newEventRes></result>", 0, L"n1", -50, 0},
      {L"<result resultCode=\"9010\"><newEventRes><eventID>n1</eventID></newEventRes></result>", 9010, L"", 9010,
       9010},
  };
  for (const auto& c : cases) {
    tagNewEventRes created;
    tagEventRes listed;
    tagundoEventRsp undone;
    EXPECT_EQ(CIEvent::ParseNewEvent(c.reply, created), c.created) << c.reply;
    EXPECT_EQ(created.eventID, c.eventId) << c.reply;
    EXPECT_EQ(CIEvent::ParseGetEvents(c.reply, listed), c.listed) << c.reply;
    EXPECT_TRUE(listed.events.empty()) << c.reply;
    EXPECT_EQ(CIEvent::ParseUndoEvent(c.reply, undone), c.undone) << c.reply;
  }
}

}  // namespace
