/*
 * Builds the timeline requests as XML, sends them through one shared CRequestFrame and reads the
 * replies into result records. Each operation gives the frame its code, document, callback and
 * parser; the same parser is registered in the dispatch table under that code, so synchronous and
 * asynchronous replies are read alike. Static initializers register the rows and hook InitIEvent,
 * which must have run before an operation can send anything.
 */
#include "server/src/event/IEvent.h"

#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/log/Log.h"
#include "text/NumberText.h"

namespace {

// The read's body is the document alone; create and withdraw put the declaration first.
const FrameForm kEventForm{.className = "CIEvent",
                           .requestPath = L"/devapp/oxel_timeline.IEvent",
                           .header = {.contentType = L"Content-Type: text/xml;UTF-8", .acceptLine = false}};

// The variable exists for its initializer, which places the hook at load time.
const bool kEventHooked = CAasServiceInits::Hook(AasService::Event, &CIEvent::InitIEvent);

// The default RowForm stores no user data in the record, and the default RowLog leaves a null
// callback unlogged.
const bool kEventRows = CDispatchTable::AddRows({
    {EN_CALLBACK_NEWEVENT, RecordRow(&CIEvent::ParseNewEvent)},
    {EN_CALLBACK_GETEVENT, RecordRow(&CIEvent::ParseGetEvents)},
    {EN_CALLBACK_UNDOEVENT, RecordRow(&CIEvent::ParseUndoEvent)},
});

struct TextField {
  const wchar_t* element;
  std::wstring tagEventInfo::*field;
};

struct IntField {
  const wchar_t* element;
  int tagEventInfo::*field;
};

// Pairs each element with its member, so a new text field needs one line here and one in
// tagEventInfo. The names differ for "operator", which is a C++ keyword and cannot name a member.
constexpr TextField kEventTexts[] = {
    {L"eventID", &tagEventInfo::eventID},
    {L"eventOwner", &tagEventInfo::eventOwner},
    {L"spaceOwner", &tagEventInfo::spaceOwner},
    {L"space", &tagEventInfo::space},
    {L"spaceName", &tagEventInfo::spaceName},
    {L"operator", &tagEventInfo::operatorName},
    {L"objectName", &tagEventInfo::objectName},
    {L"subObjects", &tagEventInfo::subObjects},
    {L"clientType", &tagEventInfo::clientType},
    {L"extInfo", &tagEventInfo::extInfo},
    {L"relativeEventID", &tagEventInfo::relativeEventID},
};

constexpr IntField kEventInts[] = {
    {L"eventType", &tagEventInfo::eventType}, {L"spaceContext", &tagEventInfo::spaceContext},
    {L"objectNum", &tagEventInfo::objectNum}, {L"oprTime", &tagEventInfo::oprTime},
    {L"status", &tagEventInfo::status},
};

// Fills a fresh record from the eventInfo element the cursor is in. A number without digits
// becomes 0, so it cannot be told from a 0 the server sent.
tagEventInfo ReadEventInfo(plat::XmlCursor& xml) {
  tagEventInfo info;
  for (const TextField& f : kEventTexts) info.*f.field = FirstChildText(xml, f.element);
  for (const IntField& f : kEventInts) info.*f.field = WStringToInt(FirstChildText(xml, f.element));
  return info;
}

// The size of a reply, never its text: replies name accounts and their objects.
void LogReplySize(const char* reader, const std::wstring& reply) {
  QS_LOG(LOG_INFO, reader, L"reply of %d characters", static_cast<int>(reply.size()));
}

// The callback loses its type here and the dispatch row casts it back, so Ret must be the record
// type of the row registered for the operation's code. A mismatch would compile and then call
// through the wrong function type.
template <class Ret>
CallForm EventCall(RequestCallback<Ret> callback) {
  // The user data is not carried: the record reaching the callback holds none.
  return CallForm::Callback(reinterpret_cast<void*>(callback), nullptr);
}

}  // namespace

// Made on the first call, so the frame is ready whichever static initializer or operation asks
// first; all operations share its session.
CRequestFrame& CIEvent::Frame() {
  static CRequestFrame frame(kEventForm);
  return frame;
}

void CIEvent::InitIEvent(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                         const std::wstring& deviceId, const std::wstring& sessionId) {
  Frame().Init({user, baseUrl, token, deviceId, sessionId}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
  QS_LOG(LOG_INFO, "CIEvent::InitIEvent", L"user[%s] url[%s]", user, baseUrl);
}

int CIEvent::CreateNewEvent(const tagNewEventReq& req, tagNewEventRes& ret, RequestCallback<tagNewEventRes> callback,
                            void*) {
  const std::wstring account = CAas::GetUser();
  std::wstring document = BuildDocument(L"newEvent", L"newEventReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", account}, {L"eventType", req.eventType}, {L"space", req.space}});
    // subObjects needs the CDATA flag, so the other children are added in two calls around it to
    // keep the element order.
    xml.AddChildElem(L"subObjects", req.subObjects, plat::XmlCursor::CData);
    AddChildren(xml, {{L"objectNum", req.objectNum}, {L"extInfo", req.extInfo}});
  });
  // The code and the parser must match an entry of kEventRows: an asynchronous reply finds its
  // parser through the code alone.
  return Frame().Call({"CIEvent::CreateNewEvent", EN_CALLBACK_NEWEVENT, kXmlDeclUtf8 + document}, EventCall(callback),
                      ret, &ParseNewEvent);
}

int CIEvent::GetEvents(const tagGetEventsReq& req, tagEventRes& ret, RequestCallback<tagEventRes> callback, void*) {
  const std::wstring account = Frame().User();
  std::wstring document = BuildDocument(L"getEvents", L"getEventsReq", [&](plat::XmlCursor& xml) {
    // The sort, range and time texts go out as the caller gave them; nothing here checks their
    // form or order.
    xml.AddChildElem(L"account", account);
    AddTextList(xml, L"eventIDs", L"item", req.eventIDs);
    AddChildren(xml, {{L"eventSort", req.eventSort},
                      {L"spaceSort", req.spaceSort},
                      {L"spaceOwner", req.spaceOwner},
                      {L"bNum", req.bNum},
                      {L"eNum", req.eNum},
                      {L"bTime", req.bTime},
                      {L"eTime", req.eTime}});
  });
  return Frame().Call({"CIEvent::GetEvents", EN_CALLBACK_GETEVENT, document}, EventCall(callback), ret,
                      &ParseGetEvents);
}

int CIEvent::UndoEvent(const tagundoEventReq& req, tagundoEventRsp& ret, RequestCallback<tagundoEventRsp> callback,
                       void*) {
  std::wstring document = BuildDocument(L"undoEvent", L"undoEventReq", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", req.account}, {L"eventOwner", req.eventOwner}, {L"eventID", req.eventID}});
  });
  return Frame().Call({"CIEvent::UndoEvent", EN_CALLBACK_UNDOEVENT, kXmlDeclUtf8 + document}, EventCall(callback), ret,
                      &ParseUndoEvent);
}

int CIEvent::ParseNewEvent(const std::wstring& reply, tagNewEventRes& ret) {
  LogReplySize("CIEvent::ParseNewEvent", reply);
  plat::XmlCursor xml;
  const EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, "CIEvent::ParseNewEvent");
  // No payload does not always mean failure: a "result" without "resultCode" returns 0 here and
  // leaves eventID as it was.
  if (!opened.payload) return opened.result;
  if (!xml.FindChildElem(L"newEventRes")) {
    QS_LOG(LOG_ERROR, "CIEvent::ParseNewEvent", L"Parse Error!");
    return -50;
  }
  // Steps into newEventRes so that eventID is looked up among its children rather than beside it.
  xml.IntoElem();
  ret.eventID = FirstChildText(xml, L"eventID");
  return 0;
}

int CIEvent::ParseGetEvents(const std::wstring& reply, tagEventRes& ret) {
  LogReplySize("CIEvent::ParseGetEvents", reply);
  plat::XmlCursor xml;
  const EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, "CIEvent::ParseGetEvents");
  if (!opened.payload) return opened.result;
  // Unlike ParseNewEvent, a missing response element gives -50 without a log line.
  if (!xml.FindChildElem(L"getEventsRes")) return -50;
  xml.IntoElem();
  // This is the server's own figure and is not compared with the list; loop over events by its
  // size, not by count.
  ret.count = WStringToInt(FirstChildText(xml, L"count"));
  // The lookup of count moved the child position; the reset lets eventList be found even when it
  // stands before count.
  xml.ResetChildPos();
  IntoNextChild(xml, L"eventList", [&](plat::XmlCursor& list) {
    // Entries are appended, so a record that already holds events keeps them in front. The
    // dispatcher's record starts empty; a synchronous caller should pass an empty one.
    ForEachChild(list, L"eventInfo", [&](plat::XmlCursor& info) { ret.events.push_back(ReadEventInfo(info)); });
  });
  return 0;
}

// The record stays unused because the reply's payload is not read; the parameter gives the
// function the form RecordRow expects.
int CIEvent::ParseUndoEvent(const std::wstring& reply, tagundoEventRsp&) {
  LogReplySize("CIEvent::ParseUndoEvent", reply);
  plat::XmlCursor xml;
  // The envelope's result is the whole answer: 0 for "0", -50 without "result", else the value of
  // resultCode.
  return CReplyEnvelope::Open(reply, xml, "CIEvent::ParseUndoEvent").result;
}
