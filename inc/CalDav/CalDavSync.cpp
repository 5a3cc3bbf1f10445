/*
 * Implements the three calendar REPORT operations: incremental sync, multiget by uid and query by
 * time range. Each one writes its XML body from the parameters and passes it through Run with its
 * parser. The parsers share one path: OpenMultistatus checks the status and loads the document,
 * then ReadResponses turns the response elements into items, using a propstat reader that fits the
 * operation. The parsers take just the body and headers, so the synchronous path and the dispatch
 * rows use the same ones.
 */
#include "CalDav/CalDav.h"
#include "CalDav/CalDavRun.h"

#include <string>

#include "CalDav/DavPath.h"
#include "CalDav/DavXml.h"
#include "plat/XmlCursor.h"
#include "server/src/log/Log.h"
#include "toolsHelp/ToolsHelp.h"

namespace {

using davxml::Element;
using davxml::kCalDav;
using davxml::kDav;

// Put in front of GetDoc() by each body builder.
constexpr wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The D:prop of a REPORT with the etag and calendar-data property elements.
void AddProp(plat::XmlCursor& xml, const std::wstring& getetag, const wchar_t* calendarDataName,
             const std::wstring& calendarData) {
  // The data element's name is a parameter because the two callers bind the CalDAV namespace
  // differently: multiget makes it the default namespace, the query gives it the prefix C.
  xml.AddChildElem(L"D:prop");
  xml.IntoElem();
  xml.AddChildElem(L"D:getetag", getetag);
  xml.AddChildElem(calendarDataName, calendarData);
  // Steps back out so that what the caller adds next, the hrefs or the filter, becomes a sibling
  // of D:prop and not its child.
  xml.OutOfElem();
}

// The body of a sync-collection REPORT. The sync token is the one an earlier reply returned in
// ret.syncToken, and the server reports the changes since then.
std::wstring SyncCollection(const tagIncrementalSyncRequestPara& para) {
  plat::XmlCursor xml;
  xml.AddElem(L"D:sync-collection");
  xml.AddAttrib(L"xmlns:D", L"DAV:");
  xml.AddChildElem(L"D:sync-level", para.syncLevel);
  xml.AddChildElem(L"D:sync-token", para.syncToken);
  xml.AddChildElem(L"D:prop");
  // From here on children land inside D:prop; nothing follows it, so the cursor need not step out
  // again.
  xml.IntoElem();
  xml.AddChildElem(L"D:getcontenttype", para.getcontenttype);
  xml.AddChildElem(L"D:getetag", para.getetag);
  return kDeclaration + xml.GetDoc();
}

// The body of a multiget, with one href per uid in the order given; duplicates are written as
// often as they occur.
std::wstring CalendarMultiget(const tagMultigetQueryPara& para, const std::wstring& collectionPath) {
  plat::XmlCursor xml;
  xml.AddElem(L"calendar-multiget");
  xml.AddAttrib(L"xmlns:D", L"DAV:");
  xml.AddAttrib(L"xmlns", L"urn:ietf:params:xml:ns:caldav");
  AddProp(xml, para.getetag, L"calendar-data", para.calendarData);
  for (const std::wstring& uid : para.uids) {
    // The uid is encoded as one segment, so "a b" is asked for as collectionPath + "a%20b.ics".
    // UidFromHref undoes this on the reply, which lets the caller match items to the uids it sent.
    xml.AddChildElem(L"D:href", collectionPath + davpath::EncodeSegment(uid) + L".ics");
  }
  return kDeclaration + xml.GetDoc();
}

// The body of a query for events between para.start and para.end, which are written as given.
std::wstring CalendarQuery(const tagConditionQueryPara& para) {
  plat::XmlCursor xml;
  xml.AddElem(L"C:calendar-query");
  xml.AddAttrib(L"xmlns:D", L"DAV:");
  xml.AddAttrib(L"xmlns:C", L"urn:ietf:params:xml:ns:caldav");
  AddProp(xml, para.getetag, L"C:calendar-data", para.calendarData);
  xml.AddChildElem(L"C:filter");
  xml.IntoElem();
  // Each pass steps into the filter it has just added, so VEVENT ends up nested in VCALENDAR and
  // the time-range below lands inside VEVENT. The order of the two names is therefore the nesting
  // order.
  for (const wchar_t* component : {L"VCALENDAR", L"VEVENT"}) {
    xml.AddChildElem(L"C:comp-filter");
    xml.AddChildAttrib(L"name", component);
    xml.IntoElem();
  }
  xml.AddChildElem(L"C:time-range");
  xml.AddChildAttrib(L"start", para.start);
  xml.AddChildAttrib(L"end", para.end);
  return kDeclaration + xml.GetDoc();
}

// A status element holds a whole status line, such as "HTTP/1.1 200 OK", so the helper that reads
// the reply's header block also reads this.
int StatusNumber(const Element& status) { return CToolsHelp::GetReturnCode(status.Text()); }

// The fields of a multiget or query item that its first propstat holds.
void ReadCalendarPropstat(const Element& propstat, tagMultigetItem& item) {
  // This is the status of the propstat, not of the HTTP reply: a 207 reply can carry an item with
  // 404. Missing elements read as empty text.
  item.status = StatusNumber(propstat.Child(kDav, "status"));
  const Element prop = propstat.Child(kDav, "prop");
  item.etag = prop.Child(kDav, "getetag").Text();
  item.calendarData = prop.Child(kCalDav, "calendar-data").Text();
}

void ReadSyncPropstat(const Element& propstat, tagIncrementalSyncItem& item) {
  const Element prop = propstat.Child(kDav, "prop");
  item.contentType = prop.Child(kDav, "getcontenttype").Text();
  item.etag = prop.Child(kDav, "getetag").Text();
  // Looks for the status behind prop; without a prop, ChildAfter searches from the first child.
  item.status = StatusNumber(propstat.ChildAfter(prop, kDav, "status"));
}

// One item per response of the multistatus root, appended to items; readPropstat reads the
// first propstat of a response that has one.
template <class Item, class ReadPropstat>
void ReadResponses(const Element& root, std::vector<Item>& items, ReadPropstat readPropstat) {
  // Next skips siblings of other names, such as the sync-token, so they produce no item.
  for (Element response = root.Child(kDav, "response"); response; response = response.Next(kDav, "response")) {
    Item item;
    item.uid = davpath::UidFromHref(response.Child(kDav, "href").Text());
    // A response without propstat carries its status directly, as a sync reply does for a removed
    // resource. Such an item has a uid and a status but no etag.
    if (const Element propstat = response.Child(kDav, "propstat")) {
      readPropstat(propstat, item);
    } else {
      item.status = StatusNumber(response.Child(kDav, "status"));
      item.error = response.Child(kDav, "error").Text();
    }
    // Items are added behind those already in the vector; a record used for a second synchronous
    // call keeps its earlier items.
    items.push_back(std::move(item));
  }
}

// The status rule, then the multistatus root into doc; -1 when the body has none.
int OpenMultistatus(const char* parser, const std::wstring& body, const std::wstring& headers, davxml::Document& doc) {
  // An HTTP error is returned before the body is looked at, since error replies come with an empty
  // body.
  const int status = davrequest::StatusOf(parser, body, headers);
  if (status != 0) return status;
  if (doc.Load(body) && doc.Root().Is(kDav, "multistatus")) return 0;
  QS_LOG(LOG_ERROR, parser, L"no multistatus in a reply of %d characters", static_cast<int>(body.size()));
  return -1;
}

}  // namespace

// para is captured by reference, which holds for queued requests too: Run calls the builder before
// it returns, and the request owns its strings.
int CCalDav::IncrementalSyncRequest(const tagIncrementalSyncRequestPara& para, tagIncrementalSyncRequestRet& ret,
                                    RequestCallback<tagIncrementalSyncRequestRet> callback, void* userData) {
  constexpr const char* kName = "CCalDav::IncrementalSyncRequest";
  return Run(kName, EN_CALDAV_INCREMENTAL_SYNC_REQUEST, ret, callback, userData, &ParseIncrementalSyncRequest,
             [&para](const CRequestFrame::State& state) {
               return davrequest::WithDepth(kName, L"REPORT", davrequest::CollectionAddress(state), para.depth,
                                            SyncCollection(para));
             });
}

// One uid that fails the check refuses the whole request with -1; nothing is sent for the others.
int CCalDav::MultigetQuery(const tagMultigetQueryPara& para, tagMultigetQueryRet& ret,
                           RequestCallback<tagMultigetQueryRet> callback, void* userData) {
  constexpr const char* kName = "CCalDav::MultigetQuery";
  // The lambda names its return type because it returns both nullopt and an optional, from which
  // no common type can be deduced.
  return Run(kName, EN_CALDAV_MULTIGET_QUERY, ret, callback, userData, &ParseMultigetQuery,
             [&para](const CRequestFrame::State& state) -> std::optional<DavRequest> {
               for (const std::wstring& uid : para.uids) {
                 if (!davpath::IsResourceName(uid)) {
                   QS_LOG(LOG_ERROR, kName, L"a uid that cannot go out");
                   return std::nullopt;
                 }
               }
               // The hrefs use the path without the base URL, while the request itself goes to the
               // full collection address.
               const std::wstring collectionPath = davrequest::PrincipalPath(state.user) + L"/calendar/";
               return davrequest::WithDepth(kName, L"REPORT", davrequest::CollectionAddress(state), para.depth,
                                            CalendarMultiget(para, collectionPath));
             });
}

// Works as IncrementalSyncRequest does, with the time range in the body in place of a sync token.
int CCalDav::ConditionQuery(const tagConditionQueryPara& para, tagConditionQueryRet& ret,
                            RequestCallback<tagConditionQueryRet> callback, void* userData) {
  constexpr const char* kName = "CCalDav::ConditionQuery";
  return Run(kName, EN_CALDAV_CONDITION_QUERY, ret, callback, userData, &ParseConditionQuery,
             [&para](const CRequestFrame::State& state) {
               return davrequest::WithDepth(kName, L"REPORT", davrequest::CollectionAddress(state), para.depth,
                                            CalendarQuery(para));
             });
}

int CCalDav::ParseIncrementalSyncRequest(const std::wstring& body, const std::wstring& headers,
                                         tagIncrementalSyncRequestRet& ret) {
  davxml::Document doc;
  if (const int result = OpenMultistatus("CCalDav::ParseIncrementalSyncRequest", body, headers, doc)) return result;
  // The elements point into doc, but Text() copies, so ret stays valid after doc is gone.
  ReadResponses(doc.Root(), ret.items, &ReadSyncPropstat);
  // The new token stands beside the responses, under the root. The caller passes it as
  // para.syncToken next time.
  ret.syncToken = doc.Root().Child(kDav, "sync-token").Text();
  return 0;
}

int CCalDav::ParseMultigetQuery(const std::wstring& body, const std::wstring& headers, tagMultigetQueryRet& ret) {
  davxml::Document doc;
  if (const int result = OpenMultistatus("CCalDav::ParseMultigetQuery", body, headers, doc)) return result;
  ReadResponses(doc.Root(), ret.items, &ReadCalendarPropstat);
  return 0;
}

int CCalDav::ParseConditionQuery(const std::wstring& body, const std::wstring& headers, tagConditionQueryRet& ret) {
  davxml::Document doc;
  if (const int result = OpenMultistatus("CCalDav::ParseConditionQuery", body, headers, doc)) return result;
  ReadResponses(doc.Root(), ret.items, &ReadCalendarPropstat);
  return 0;
}
