// The timeline of "<service base>/devapp/oxel_timeline.IEvent" for signed-in requests:
//   newEvent   records an event of the signed-in account and answers its id
//   getEvents  the account's events, newest first: only the listed ids when "eventIDs" has
//              items, the 1-based range bNum..eNum when given; "count" is the number matched
//   undoEvent  withdraws one of the account's events (its status becomes 1)
// Codes: 9101 not signed in, 204009152 another account than the signed-in one, 200000400 a
// bad value, 200000404 no such event.
#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

using portal::XmlChildText;
using portal::XmlElement;

constexpr int kEventNotSignedIn = 9101;
constexpr int kEventForeign = 204009152;
constexpr int kEventBadValue = 200000400;
constexpr int kNoSuchEvent = 200000404;

// A whole decimal number, or nullopt.
std::optional<long long> EventNumber(const std::string& text) {
  // Eighteen digits always fit a long long, so stoll below cannot throw out of range. Signs,
  // blanks and decimal points are refused by the digit check.
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(text);
}

// Gives text as it is and an integer in decimal; a value of another kind, such as a null, becomes
// empty text.
std::string EventCell(const SqlValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return {};
}

// The whole data of the first element `name`: every text and CDATA part joined.
std::string EventData(const std::string& body, const char* name) {
  pugi::xml_document doc;
  if (!doc.load_string(body.c_str())) return {};
  std::string data;
  // find_node searches the descendants of the root in document order but not the root itself. When
  // nothing matches it returns an empty node, whose child loop runs zero times.
  pugi::xml_node node =
      doc.document_element().find_node([&](pugi::xml_node n) { return std::string(n.name()) == name; });
  for (pugi::xml_node part : node.children()) {
    // pugixml's text() would give only the first of these parts. Joining them turns a text "a"
    // followed by a CDATA section "b" into "ab".
    if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) data += part.value();
  }
  return data;
}

// The "item" texts of "eventIDs".
std::vector<std::string> EventIds(const std::string& body) {
  // The list is also empty when the body does not parse or has no such element, and GetEvents
  // takes an empty list as no filter.
  std::vector<std::string> ids;
  pugi::xml_document doc;
  if (!doc.load_string(body.c_str())) return ids;
  pugi::xml_node list =
      doc.document_element().find_node([](pugi::xml_node n) { return std::string(n.name()) == "eventIDs"; });
  for (pugi::xml_node item : list.children("item")) ids.emplace_back(item.text().get());
  return ids;
}

// Answers the three operations from the timeline_event table and keeps no events in memory. Each
// operation calls Refusal first, so the account named in the body is known to be the session's own
// before a query uses it. The account table and the store are held by reference and must outlive
// the object.
class Timeline {
 public:
  explicit Timeline(FamilyContext& context) : accounts_(context.accounts), store_(context.store) {}

  // Must run before the first query. AUTOINCREMENT never reuses an id and hands out growing ones,
  // which lets GetEvents sort by id for newest first. A new event starts with status 0 through the
  // column default.
  static void AddSchema(Store& store) {
    store.AddSchema("timeline",
                    {"CREATE TABLE timeline_event (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL,"
                     " event_type INTEGER NOT NULL, space TEXT NOT NULL, sub_objects TEXT NOT NULL,"
                     " object_num INTEGER NOT NULL, ext_info TEXT NOT NULL, client_type TEXT NOT NULL,"
                     " opr_time INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 0)"});
  }

  Reply NewEvent(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    std::optional<long long> type = EventNumber(XmlChildText(request.body, "eventType"));
    std::optional<long long> count = EventNumber(XmlChildText(request.body, "objectNum"));
    // Both numbers must parse before anything is written, so a refused request leaves no row
    // behind.
    if (!type || !count) return ServiceReply(kEventBadValue);
    const std::string agent = request.Header("x-UserAgent");
    std::vector<SqlRow> rows;
    // The values below follow the column list in order. RETURNING brings back the new id in the
    // same statement, so no second query has to look it up.
    const int rc = store_.Query(
        "INSERT INTO timeline_event (owner, event_type, space, sub_objects, object_num, ext_info, client_type,"
        " opr_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {Account(request), static_cast<std::int64_t>(*type), XmlChildText(request.body, "space"),
         EventData(request.body, "subObjects"), static_cast<std::int64_t>(*count),
         XmlChildText(request.body, "extInfo"), agent.substr(0, agent.find('|')),
         static_cast<std::int64_t>(std::time(nullptr))},
        &rows);
    // The emptiness check guards rows[0][0] below.
    if (rc != 0 || rows.empty()) return ServiceReply(kEventBadValue);
    return ServiceReply(0, "<newEventRes>" + XmlElement("eventID", EventCell(rows[0][0])) + "</newEventRes>");
  }

  Reply GetEvents(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    std::vector<SqlRow> rows;
    // EventInfo reads these columns by position, so a change in their order must be made there
    // too. The second owner, at index 4, fills its "operator" element. Withdrawn events are not
    // filtered out; they are listed with status 1.
    store_.Query(
        "SELECT id, owner, event_type, space, owner, sub_objects, client_type, object_num, ext_info, opr_time,"
        " status FROM timeline_event WHERE owner = ? ORDER BY id DESC",
        {Account(request)}, &rows);
    const std::vector<std::string> ids = EventIds(request.body);
    // The pointers refer into rows, which must stay unchanged until the list is built.
    std::vector<const SqlRow*> matched;
    for (const SqlRow& row : rows) {
      // Ids are compared as text, so a requested "07" does not match event 7.
      if (ids.empty() || std::find(ids.begin(), ids.end(), EventCell(row[0])) != ids.end()) matched.push_back(&row);
    }
    const long long first = EventNumber(XmlChildText(request.body, "bNum")).value_or(1);
    // A range end that is absent or not a plain number means up to the last match.
    const long long last = EventNumber(XmlChildText(request.body, "eNum")).value_or(matched.size());
    std::string list;
    // Positions are 1-based and are clamped to the matches: with 5 matched, bNum 0 and eNum 3 list
    // matched[0] to matched[2], while bNum 4 and eNum 10 list matched[3] and matched[4]. A start
    // beyond the end lists nothing.
    for (long long n = std::max(first, 1LL); n <= last && n <= static_cast<long long>(matched.size()); ++n) {
      list += EventInfo(*matched[n - 1]);
    }
    // The count is taken before the range is applied, so a client that pages can learn the total
    // from any page.
    return ServiceReply(0, "<getEventsRes>" + XmlElement("count", std::to_string(matched.size())) + "<eventList>" +
                               list + "</eventList></getEventsRes>");
  }

  Reply UndoEvent(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    // Refusal has already tied "account" to the session, so this ties the event's stated owner to
    // it as well.
    if (XmlChildText(request.body, "eventOwner") != Account(request)) return ServiceReply(kEventForeign);
    std::optional<long long> id = EventNumber(XmlChildText(request.body, "eventID"));
    if (!id) return ServiceReply(kNoSuchEvent);
    std::vector<SqlRow> rows;
    // The owner condition keeps an account from changing another's event; such an id yields no row
    // and is answered like an unknown one. Withdrawing an event twice succeeds both times, since
    // the update does not look at the old status.
    store_.Query("UPDATE timeline_event SET status = 1 WHERE id = ? AND owner = ? RETURNING id",
                 {static_cast<std::int64_t>(*id), Account(request)}, &rows);
    return ServiceReply(rows.empty() ? kNoSuchEvent : 0);
  }

 private:
  static std::string Account(const Request& request) { return XmlChildText(request.body, "account"); }

  // Returns the reply to send when the request must stop, or nullopt when it may go on. The
  // session is checked first because the account comparison needs it.
  std::optional<Reply> Refusal(const Request& request) {
    std::optional<Session> session = Authenticate(request, accounts_);
    if (!session) return ServiceReply(kEventNotSignedIn);
    if (session->account.account != Account(request)) return ServiceReply(kEventForeign);
    return std::nullopt;
  }

  // Children in an order of the service's own, not the request's.
  static std::string EventInfo(const SqlRow& row) {
    // The indexes are those of the SELECT in GetEvents. One column can fill two elements:
    // sub_objects gives both objectName and subObjects, and space gives both space and spaceName.
    const std::string owner = EventCell(row[1]);
    return "<eventInfo>" + XmlElement("status", EventCell(row[10])) + XmlElement("eventID", EventCell(row[0])) +
           XmlElement("eventOwner", owner) + XmlElement("eventType", EventCell(row[2])) +
           XmlElement("spaceContext", "0") + XmlElement("spaceOwner", owner) + XmlElement("space", EventCell(row[3])) +
           XmlElement("spaceName", EventCell(row[3])) + XmlElement("operator", EventCell(row[4])) +
           XmlElement("objectName", EventCell(row[5])) + XmlElement("subObjects", EventCell(row[5])) +
           XmlElement("clientType", EventCell(row[6])) + XmlElement("objectNum", EventCell(row[7])) +
           XmlElement("extInfo", EventCell(row[8])) + XmlElement("oprTime", EventCell(row[9])) +
           XmlElement("relativeEventID", "") + "</eventInfo>";
  }

  AccountTable& accounts_;
  Store& store_;
};

}  // namespace

void InstallTimeline(FamilyContext& context) {
  Timeline::AddSchema(context.store);
  // Each handler below captures its own copy of this pointer, so the Timeline lives on after this
  // function returns, for as long as a handler does.
  auto timeline = std::make_shared<Timeline>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/oxel_timeline.IEvent";
  Registry& r = context.registry;
  r.AddXmlOperation(path, "newEvent", [timeline](const Request& q) { return timeline->NewEvent(q); });
  r.AddXmlOperation(path, "getEvents", [timeline](const Request& q) { return timeline->GetEvents(q); });
  r.AddXmlOperation(path, "undoEvent", [timeline](const Request& q) { return timeline->UndoEvent(q); });
}

}  // namespace emu
