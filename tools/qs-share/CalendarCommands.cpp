/*
 * Writes, lists and deletes calendar events through the library's exports. Put and Delete first
 * ask for the event's current etag, which tells whether the event exists and goes along with the
 * change as its condition. List collects uids with a sync request, fetches those events in one
 * query and takes each summary out of the iCalendar text with PropertyValue. Library result codes
 * pass up unchanged.
 */
#include "CalendarCommands.h"

#include <algorithm>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorelSdk/SdkMarket.h"
#include "plat/Clock.h"
#include "plat/Text.h"

namespace calendarcmd {

namespace {

// Now in UTC as an iCalendar date-time.
std::wstring UtcStamp() {
  const std::time_t now = static_cast<std::time_t>(plat::ProcessClock().UnixTime());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // A stamp such as 20261215T090000Z takes 16 characters and a null, so it fits.
  char text[20] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return plat::FromUtf8(text);
}

// The events of uids as the server holds them (missing ones with their own status).
int Fetch(const std::vector<std::wstring>& uids, std::vector<tagMultigetItem>* items) {
  tagMultigetQueryPara para;
  para.depth = L"1";
  para.uids = uids;
  tagMultigetQueryRet ret;
  // items is overwritten even when the query fails, so callers check the result before using it.
  const int rc = MultigetQuery(para, ret, nullptr, nullptr);
  *items = std::move(ret.items);
  return rc;
}

// The etag of uid, empty when the calendar lacks it.
int EtagOf(const std::wstring& uid, std::wstring* etag) {
  std::vector<tagMultigetItem> items;
  if (int rc = Fetch({uid}, &items)) return rc;
  for (const tagMultigetItem& item : items) {
    // A missing event can come back as an item with another status; etag then keeps the empty
    // value the callers start with.
    if (item.uid == uid && item.status == 200) *etag = item.etag;
  }
  return 0;
}

template <class Para>
Para EventPara(const std::wstring& condition, const std::string& uid, const std::string& summary,
               const std::string& start, const std::string& end) {
  Para para{};
  // One clock reading serves all three fields, so they cannot differ by a second.
  para.created = para.lastModified = para.dtStamp = UtcStamp();
  para.uid = plat::FromUtf8(uid);
  para.summary = plat::FromUtf8(summary);
  para.dtStart = plat::FromUtf8(start);
  para.dtEnd = plat::FromUtf8(end);
  // The parameter type picks the branch at compile time: one with an etag member takes the
  // condition there, the other in ifNoneMatch.
  if constexpr (requires { para.etag; }) {
    para.etag = condition;
  } else {
    para.ifNoneMatch = condition;
  }
  return para;
}

// Works in one pass from the left, so an escaped backslash followed by n stays a backslash and an
// n. "a\,b" becomes "a,b", and a lone backslash at the end is kept.
std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      ++i;
      out += (text[i] == L'n' || text[i] == L'N') ? L'\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

std::wstring Unfold(const std::wstring& ical) {
  std::wstring out;
  for (std::size_t i = 0; i < ical.size(); ++i) {
    const bool crlf = ical[i] == L'\r' && i + 1 < ical.size() && ical[i + 1] == L'\n';
    const std::size_t next = i + (crlf ? 2 : 1);
    // A line end followed by a space or tab is a fold, and exactly one blank goes with it:
    // "Team\r\n  lunch" gives "Team lunch". Other line ends come out as a plain "\n", which
    // PropertyValue splits on.
    if ((crlf || ical[i] == L'\n') && next < ical.size() && (ical[next] == L' ' || ical[next] == L'\t')) {
      i = next;
    } else if (ical[i] != L'\r') {
      out += ical[i];
    }
  }
  return out;
}

}  // namespace

int Put(const std::string& uid, const std::string& summary, const std::string& start, const std::string& end) {
  std::wstring etag;
  if (int rc = EtagOf(plat::FromUtf8(uid), &etag)) return rc;
  if (etag.empty()) {
    // "*" is the HTTP If-None-Match value for "only if nothing is there yet", the counterpart of
    // the etag sent with an update.
    return CreateNewCalendarEvent(EventPara<tagCreateNewCalendarEventPara>(L"*", uid, summary, start, end), nullptr,
                                  nullptr);
  }
  return UpdateCalendarEvent(EventPara<tagUpdateCalendarEventPara>(etag, uid, summary, start, end), nullptr, nullptr);
}

int List(std::string* out) {
  tagIncrementalSyncRequestPara para;
  para.depth = L"1";
  para.syncLevel = L"1";
  tagIncrementalSyncRequestRet synced;
  if (int rc = IncrementalSyncRequest(para, synced, nullptr, nullptr)) return rc;
  std::vector<std::wstring> uids;
  for (const tagIncrementalSyncItem& item : synced.items) {
    if (!item.uid.empty() && item.status == 200) uids.push_back(item.uid);
  }
  // An empty calendar is a success with no output, and no query is sent for an empty list.
  if (uids.empty()) return 0;
  std::vector<tagMultigetItem> events;
  if (int rc = Fetch(uids, &events)) return rc;
  std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.uid < b.uid; });
  for (const tagMultigetItem& event : events) {
    if (event.status != 200) continue;
    *out += plat::ToUtf8(event.uid) + "\t" + plat::ToUtf8(PropertyValue(event.calendarData, L"SUMMARY")) + "\n";
  }
  return 0;
}

int Delete(const std::string& uid, bool* found) {
  std::wstring etag;
  if (int rc = EtagOf(plat::FromUtf8(uid), &etag)) return rc;
  *found = !etag.empty();
  // Nothing to delete, so no request is sent and the caller learns it from found.
  if (!*found) return 0;
  return DeleteCalendarEvent({plat::FromUtf8(uid), etag}, nullptr, nullptr);
}

std::wstring PropertyValue(const std::wstring& ical, const std::wstring& name) {
  const std::wstring text = Unfold(ical);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(L'\n', at);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring_view line(text.data() + at, end - at);
    // The character after the name must be ":" or ";", so SUMMARY does not match a line starting
    // "SUMMARYX:". The size test keeps that index within the line.
    if (line.substr(0, name.size()) == name && line.size() > name.size() &&
        (line[name.size()] == L':' || line[name.size()] == L';')) {
      // Parameters before the colon are skipped: "SUMMARY;LANGUAGE=en:Lunch" gives "Lunch".
      return Unescape(std::wstring(line.substr(line.find(L':') + 1)));
    }
    at = end + 1;
  }
  return {};
}

}  // namespace calendarcmd
