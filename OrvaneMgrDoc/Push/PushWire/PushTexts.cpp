/*
 * Builds the XML texts that the two push clients send. The stream client's texts are a header that
 * opens the stream, the authentication, the pings and the closing tag. The long-poll bodies all
 * start from BoshBody, which stamps them with the current request number from a counter shared by
 * the whole process. The number moves only through BoshRequestId::Next, so that call has to come
 * before a new request's body is built.
 */
#include "Push/PushWire/PushTexts.h"

#include <atomic>

#include "plat/XmlCursor.h"

namespace {

constexpr wchar_t kSaslNs[] = L"urn:ietf:params:xml:ns:xmpp-sasl";
constexpr wchar_t kStreamsNs[] = L"http://etherx.jabber.org/streams";
constexpr wchar_t kPingNs[] = L"urn:xmpp:ping";
constexpr wchar_t kBoshNs[] = L"http://jabber.org/protocol/httpbind";
constexpr wchar_t kXboshNs[] = L"urn:xmpp:xbosh:simplified";

std::atomic<std::uint64_t> g_rid{0};

// A body element with rid first, then the attributes given.
plat::XmlCursor BoshBody() {
  plat::XmlCursor xml;
  xml.AddElem(L"body");
  // Reads the number without advancing it: building a body twice gives the same rid, which lets a
  // request be repeated unchanged.
  xml.AddAttrib(L"rid", static_cast<std::int64_t>(BoshRequestId::Current()));
  return xml;
}

}  // namespace

// The atomic increment gives concurrent callers different numbers; the first call returns 1.
std::uint64_t BoshRequestId::Next() { return ++g_rid; }

std::uint64_t BoshRequestId::Current() { return g_rid.load(); }

std::wstring BuildStreamHeader(const std::wstring& domain) {
  // Written by hand because the stream element stays open while the connection lasts, so this is
  // no complete document; BuildStreamEnd supplies the closing tag.
  return L"<?xml version='1.0'?><stream:stream to='" + domain + L"' xmlns='jabber:client:simplified' " +
         L"xmlns:stream='" + kStreamsNs + L"' version='1.0'>";
}

std::wstring BuildAuth(const std::wstring& resource, const std::wstring& credential) {
  plat::XmlCursor xml;
  xml.AddElem(L"auth", credential);
  xml.AddAttrib(L"xmlns", kSaslNs);
  xml.AddAttrib(L"mechanism", L"TOKEN");
  xml.AddAttrib(L"resource", resource);
  return xml.GetDoc();
}

std::wstring BuildPing(const std::wstring& user, const std::wstring& domain, const std::wstring& resource,
                       int pingId) {
  plat::XmlCursor xml;
  xml.AddElem(L"iq");
  // User "a", domain "d" and resource "r" give the full address "a@d/r".
  xml.AddAttrib(L"from", user + L"@" + domain + L"/" + resource);
  xml.AddAttrib(L"to", domain);
  xml.AddAttrib(L"id", pingId);
  xml.AddAttrib(L"type", L"get");
  xml.AddChildElem(L"ping");
  // The child calls act on the ping element just added, while AddAttrib would still write to the
  // iq element.
  xml.AddChildAttrib(L"xmlns", kPingNs);
  return xml.GetDoc();
}

std::wstring BuildStreamEnd() { return L"</stream:stream>"; }

std::wstring BuildBoshSessionBody(const std::wstring& user, const std::wstring& domain) {
  plat::XmlCursor xml = BoshBody();
  xml.AddAttrib(L"content", L"text/xml; charset=utf-8");
  xml.AddAttrib(L"from", user + L"@" + domain);
  // In BOSH, hold lets the server keep one request open while it has nothing to send, and wait
  // limits that to 30 seconds; an HTTP timeout for the polls has to be longer.
  xml.AddAttrib(L"hold", L"1");
  xml.AddAttrib(L"to", domain);
  xml.AddAttrib(L"xmpp:version", L"1.0");
  xml.AddAttrib(L"wait", L"30");
  xml.AddAttrib(L"xmlns", kBoshNs);
  xml.AddAttrib(L"xmlns:xmpp", kXboshNs);
  return xml.GetDoc();
}

// Needs the sid from the answer to the session body. The from value goes in as given, unlike in
// the session body, which joins it from user and domain.
std::wstring BuildBoshAuthBody(const std::wstring& sid, const std::wstring& from, const std::wstring& credential,
                               const std::wstring& resource) {
  plat::XmlCursor xml = BoshBody();
  xml.AddAttrib(L"sid", sid);
  xml.AddAttrib(L"xmpp:version", L"1.0");
  xml.AddAttrib(L"from", from);
  xml.AddAttrib(L"xmlns", kBoshNs);
  xml.AddAttrib(L"xmlns:xmpp", kXboshNs);
  xml.AddChildElem(L"auth", credential);
  xml.AddChildAttrib(L"xmlns", kSaslNs);
  xml.AddChildAttrib(L"mechanism", L"TOKEN");
  xml.AddChildAttrib(L"resource", resource);
  return xml.GetDoc();
}

// An empty body within the session: it carries no stanza and just gives the server a request to
// answer with events.
std::wstring BuildBoshPollBody(const std::wstring& sid, const std::wstring& domain) {
  plat::XmlCursor xml = BoshBody();
  xml.AddAttrib(L"sid", sid);
  xml.AddAttrib(L"xmlns", kBoshNs);
  xml.AddAttrib(L"to", domain);
  return xml.GetDoc();
}
