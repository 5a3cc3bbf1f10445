/*
 * Asks the server what it offers: OPTIONS and PROPFIND on the principal, PROPFIND on the calendar
 * collection. Each operation gives Run a builder, which makes the request from the session state,
 * and a parser for the reply. Both PROPFIND bodies come from one helper. The parsers turn the
 * reply's status into a result first, and go on to the record only when that is 0.
 */
#include "CalDav/CalDav.h"
#include "CalDav/CalDavRun.h"

#include "CalDav/DavXml.h"
#include "plat/XmlCursor.h"
#include "toolsHelp/ToolsHelp.h"

namespace {

// A propfind document: root D:propfind with the namespace declarations, one D:prop holding
// the named property elements with their contents.
std::wstring Propfind(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> namespaces,
                      std::initializer_list<std::pair<const wchar_t*, const std::wstring*>> properties) {
  plat::XmlCursor xml;
  xml.AddElem(L"D:propfind");
  // The declarations sit on the root so that the D:, C: and CS: prefixes of the elements below it
  // resolve.
  for (const auto& [name, value] : namespaces) xml.AddAttrib(name, value);
  xml.AddChildElem(L"D:prop");
  // Steps into D:prop, so that the properties become its children and not its siblings.
  xml.IntoElem();
  for (const auto& [name, content] : properties) xml.AddChildElem(name, *content);
  return xml.GetDoc();
}

}  // namespace

int CCalDav::DetectOptionsAndDAV(const tagDetectOptionsAndDAVPara&, tagDetectOptionsAndDAVRet& ret,
                                 RequestCallback<tagDetectOptionsAndDAVRet> callback, void* userData) {
  return Run("CCalDav::DetectOptionsAndDAV", EN_CALDAV_DETECT_OPTIONS_AND_DAV, ret, callback, userData,
             &ParseDetectOptionsAndDAV, [](const CRequestFrame::State& state) {
               // The two empty strings are the extra header and the body; this request needs
               // neither.
               return std::optional<DavRequest>({L"OPTIONS", davrequest::PrincipalAddress(state), L"", L""});
             });
}

int CCalDav::DetectResourcetypeSupported(const tagDetectResourcetypeSupportedPara& para,
                                         tagDetectResourcetypeSupportedRet& ret,
                                         RequestCallback<tagDetectResourcetypeSupportedRet> callback, void* userData) {
  // Being constexpr, the name can be read inside the lambda without a capture.
  constexpr const char* kName = "CCalDav::DetectResourcetypeSupported";
  // The builder holds para by reference. That works for asynchronous calls too, because a refusal
  // by the builder is Run's own result, so it has to run before Run returns.
  return Run(kName, EN_CALDAV_DETECT_RESOURCETYPE_SUPPORTED, ret, callback, userData,
             &ParseDetectResourcetypeSupported, [&para](const CRequestFrame::State& state) {
               std::wstring body = Propfind({{L"xmlns:D", L"DAV:"},
                                             {L"xmlns:CS", L"http://calendarserver.org/ns/"},
                                             {L"xmlns:C", L"urn:ietf:params:xml:ns:caldav"}},
                                            {{L"D:resourcetype", &para.resourcetype},
                                             {L"D:owner", &para.owner},
                                             {L"D:supported-report-set", &para.supportedReportSet},
                                             {L"C:supported-calendar-component-set", &para.supportedCalendarComponentSet},
                                             {L"CS:getctag", &para.getctag}});
               // The depth becomes a header value, where a line break would start another header
               // line; this is why WithDepth may refuse it.
               return davrequest::WithDepth(kName, L"PROPFIND", davrequest::CollectionAddress(state), para.depth,
                                            std::move(body));
             });
}

int CCalDav::DetectHomeSetInBoxOutBox(const tagDetectHomeSetInBoxOutBoxPara& para, tagDetectHomeSetInBoxOutBoxRet& ret,
                                      RequestCallback<tagDetectHomeSetInBoxOutBoxRet> callback, void* userData) {
  constexpr const char* kName = "CCalDav::DetectHomeSetInBoxOutBox";
  return Run(kName, EN_CALDAV_DETECT_HOMESET_INBOX_OUTBOX, ret, callback, userData, &ParseDetectHomeSetInBoxOutBox,
             [&para](const CRequestFrame::State& state) {
               std::wstring body = Propfind({{L"xmlns:D", L"DAV:"}, {L"xmlns:C", L"urn:ietf:params:xml:ns:caldav"}},
                                            {{L"C:calendar-home-set", &para.calendarHomeSet},
                                             {L"C:calendar-user-address-set", &para.calendarUserAddressSet},
                                             {L"C:schedule-inbox-URL", &para.scheduleInboxUrl},
                                             {L"C:schedule-outbox-URL", &para.scheduleOutboxUrl}});
               return davrequest::WithDepth(kName, L"PROPFIND", davrequest::PrincipalAddress(state), para.depth,
                                            std::move(body));
             });
}

int CCalDav::ParseDetectOptionsAndDAV(const std::wstring& body, const std::wstring& headers,
                                      tagDetectOptionsAndDAVRet& ret) {
  const int status = davrequest::StatusOf("CCalDav::ParseDetectOptionsAndDAV", body, headers);
  if (status != 0) return status;
  // The colon is part of the search name, so "DAV:" cannot match a longer header name that merely
  // begins with DAV.
  FindHeaderOption(L"Allow:", headers, ret.allow);
  FindHeaderOption(L"DAV:", headers, ret.dav);
  return 0;
}

int CCalDav::ParseDetectResourcetypeSupported(const std::wstring& body, const std::wstring& headers,
                                              tagDetectResourcetypeSupportedRet& ret) {
  const int status = davrequest::StatusOf("CCalDav::ParseDetectResourcetypeSupported", body, headers);
  // A 207 reply arrives here as 0 and is read on; a 404 is returned as 404 with the record
  // unchanged.
  if (status != 0) return status;
  davxml::Document doc;
  // From here on the result is 0 whatever the body holds: one that does not load or has another
  // root leaves the record as it was. The root is asked for only after a successful load.
  if (!doc.Load(body) || !doc.Root().Is(davxml::kDav, "multistatus")) return 0;
  // Only the first response is read. With a depth of 1 a server may add one for each member of the
  // collection, and those are passed over.
  const davxml::Element response = doc.Root().Child(davxml::kDav, "response");
  if (!response) return 0;
  ret.href = response.Child(davxml::kDav, "href").Text();
  if (const davxml::Element propstat = response.Child(davxml::kDav, "propstat")) {
    // Each propstat has a status line of its own, such as "HTTP/1.1 200 OK", separate from the
    // status of the whole reply. Without a propstat the field keeps its earlier value, while href
    // is already set.
    ret.status = CToolsHelp::GetReturnCode(propstat.Child(davxml::kDav, "status").Text());
  }
  return 0;
}

// The record is unnamed because nothing is written to it; it stays in the signature to match the
// parser type Run takes.
int CCalDav::ParseDetectHomeSetInBoxOutBox(const std::wstring& body, const std::wstring& headers,
                                           tagDetectHomeSetInBoxOutBoxRet&) {
  return davrequest::StatusOf("CCalDav::ParseDetectHomeSetInBoxOutBox", body, headers);
}
