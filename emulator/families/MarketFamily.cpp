// The marketing service, on the client's "MARKET_HTTP" address, for signed-in requests
// (replies: <result><resultCode>N</resultCode>...</result>):
//   /wvkk/api/IMarketing    getPushMsg: the push messages of the catalogue below that the
//                           account has not clicked; rptClickMsg: records a click
//   /wvkk/api/IFreeMission  getMissionInfo: the invite code and the missions with the
//                           account's finish counts; rptMission: adds finishCount finishes
//   /wvkk/api/IAdvert       getAdvert: the adverts of a position, 1-based startNumber to
//                           endNumber (-1 or empty: all)
//   /wvkk/pictures/NAME     the advert pictures (GET, on both addresses)
// Position "2007" holds two adverts whose pictures are on the HTTPS address; test hook
// "market-advert" (POST, query pos, title, img) adds one to a position.
// Codes: 9101 not signed in, 204009152 another account, 200000400 a bad value, 200000404 no
// such message or mission, 200000409 more finishes than the mission allows.
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

using portal::XmlChildText;
using portal::XmlElement;

constexpr int kMarketNotSignedIn = 9101;
constexpr int kMarketForeign = 204009152;
constexpr int kMarketBadValue = 200000400;
constexpr int kMarketUnknown = 200000404;
constexpr int kMarketTooMany = 200000409;

// The addresses built in Adverts and the route in InstallMarket share this prefix, so that the
// advertised pictures are found.
constexpr char kPicturePath[] = "/wvkk/pictures/";

// One built-in push message. The terminal and the end time are only reported: GetPushMsg sends
// expired and phone-only messages too and leaves it to the client to drop them.
struct PushSeed {
  const char* id;
  const char* title;
  const char* terminal;
  int endHours;  // from now
};

// The client lists the first only: the others are for phones, over, or untitled.
constexpr PushSeed kPushes[] = {
    {"p-100", "Spring storage gift", "0", 24 * 30},
    {"p-101", "Phone app only", "1", 24},
    {"p-102", "Expired offer", "0", -24},
    {"p-103", "", "0", 24},
};

// One built-in mission. freeSpace is text because it goes into the reply unchanged, and maxTimes
// limits the account's total of finishes over all its reports, not a single report.
struct MissionSeed {
  const char* id;
  const char* name;
  const char* terminal;
  const char* freeSpace;
  int maxTimes;
};

constexpr MissionSeed kMissions[] = {
    {"m-1", "Invite a friend", "0", "1024", 10},
    {"m-2", "Back up photos", "3", "512", 3},
    {"m-3", "Sign in on a phone", "1", "256", 5},
};

struct AdvertSeed {
  const char* title;
  const char* picture;
};

// The table below belongs to this position and holds bare file names, because the HTTPS base
// address in front of them is known only at run time.
constexpr char kSeedPosition[] = "2007";
constexpr AdvertSeed kAdverts[] = {{"Spring", "spring.png"}, {"Cloud", "cloud.jpg"}};

// Gives the current time shifted by whole hours, in the process's time zone; a negative shift
// gives a past time. The 14 digits and the terminator take 15 of the 16 bytes.
std::string LocalStamp(int hoursFromNow) {
  const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(hoursFromNow) * 3600;
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

// Accepts nothing but digits, so "-1" and an empty text both give nullopt, which GetAdvert
// replaces with its defaults. The limit of 18 digits keeps std::stoll from throwing, because long
// long holds each number of that length.
std::optional<long long> MarketNumber(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(text);
}

// A picture's bytes: its name, repeated.
std::string PictureBytes(const std::string& name) {
  // Whole lines are added until 4096 bytes are reached, so the size depends on the name: "a.png"
  // makes lines of 14 bytes, and 293 of them give 4102. The same name gives the same bytes each
  // time.
  std::string bytes;
  while (bytes.size() < 4096) bytes += "picture " + name + "\n";
  return bytes;
}

// Answers from the fixed tables above together with three tables in the store, which hold the
// clicks, the mission counts and the added adverts. It keeps references to the accounts, store and
// addresses of the context, so these must outlive it.
class Market {
 public:
  explicit Market(FamilyContext& context)
      : accounts_(context.accounts), store_(context.store), addresses_(context.addresses) {}

  static void AddSchema(Store& store) {
    // The primary keys allow one row per account and message or mission, which the INSERT OR
    // IGNORE and INSERT OR REPLACE below rely on. The rising id of market_advert records the order
    // in which adverts were added.
    store.AddSchema("market", {"CREATE TABLE market_click (account TEXT NOT NULL, msg_id TEXT NOT NULL,"
                               " PRIMARY KEY (account, msg_id));"
                               "CREATE TABLE market_mission (account TEXT NOT NULL, mission_id TEXT NOT NULL,"
                               " finished INTEGER NOT NULL, PRIMARY KEY (account, mission_id));"
                               "CREATE TABLE market_advert (id INTEGER PRIMARY KEY AUTOINCREMENT, pos TEXT NOT NULL,"
                               " title TEXT NOT NULL, img_url TEXT NOT NULL)"});
  }

  Reply GetPushMsg(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    std::string list;
    for (const PushSeed& push : kPushes) {
      // Clicks are kept per account, so one account's click does not hide the message from
      // another.
      if (Clicked(Account(request), push.id)) continue;
      list += "<pushMsgInfo>" + XmlElement("endTime", LocalStamp(push.endHours)) + XmlElement("pushMsgId", push.id) +
              XmlElement("title", push.title) + XmlElement("content", std::string(push.title) + "!") +
              XmlElement("url", "https://market.orvane.example/push/" + std::string(push.id)) +
              XmlElement("terminal", push.terminal) + "</pushMsgInfo>";
    }
    return MarketReply(0, "<pushMsgInfos>" + list + "</pushMsgInfos>");
  }

  Reply RptClickMsg(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    const std::string id = XmlChildText(request.body, "msgInfoId");
    bool known = false;
    // The id is checked against the catalogue before the insert, so that this method records
    // clicks of listed messages only.
    for (const PushSeed& push : kPushes) known = known || id == push.id;
    if (!known) return MarketReply(kMarketUnknown);
    // A repeated report of the same click hits the primary key and is ignored, and the client gets
    // 0 again.
    store_.Exec("INSERT OR IGNORE INTO market_click (account, msg_id) VALUES (?, ?)", {Account(request), id});
    return MarketReply(0);
  }

  Reply GetMissionInfo(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    std::string list;
    for (const MissionSeed& m : kMissions) {
      // activeTime is computed as one week before the request, so it moves along with the clock. A
      // mission without a stored row shows finishTimes 0.
      list += "<freeMissionInfo>" + XmlElement("maxTimes", std::to_string(m.maxTimes)) + XmlElement("missionId", m.id) +
              XmlElement("missionName", m.name) +
              XmlElement("describe", std::string(m.name) + " for " + m.freeSpace + " MB") +
              XmlElement("terminal", m.terminal) + XmlElement("freeSpace", m.freeSpace) +
              XmlElement("activeTime", LocalStamp(-24 * 7)) +
              XmlElement("finishTimes", std::to_string(Finished(Account(request), m.id))) + "</freeMissionInfo>";
    }
    return MarketReply(
        0, XmlElement("inviteCode", "INV" + Account(request)) + "<freeMissionInfos>" + list + "</freeMissionInfos>");
  }

  Reply RptMission(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    const std::string id = XmlChildText(request.body, "missionId");
    const MissionSeed* mission = nullptr;
    for (const MissionSeed& m : kMissions) {
      if (id == m.id) mission = &m;
    }
    if (mission == nullptr) return MarketReply(kMarketUnknown);
    std::optional<long long> count = MarketNumber(XmlChildText(request.body, "finishCount"));
    // Zero is refused along with texts that are not numbers, so from here on the count is at least
    // 1.
    if (!count || *count < 1) return MarketReply(kMarketBadValue);
    const long long done = Finished(Account(request), id);
    // Mission m-2 allows 3: with 2 done, a report of 1 brings the total to 3, while a report of 2
    // is refused whole and the reply still says 2. The sum cannot overflow, since the count has at
    // most 18 digits and the stored total is small.
    if (done + *count > mission->maxTimes) {
      return MarketReply(kMarketTooMany, XmlElement("finishedTimes", std::to_string(done)));
    }
    // The row holds the new total, not the increment, and replaces the account's earlier row for
    // this mission.
    store_.Exec("INSERT OR REPLACE INTO market_mission (account, mission_id, finished) VALUES (?, ?, ?)",
                {Account(request), id, static_cast<std::int64_t>(done + *count)});
    return MarketReply(0, XmlElement("finishedTimes", std::to_string(done + *count)));
  }

  Reply GetAdvert(const Request& request) {
    // Adverts are the same for each account, so a valid sign-in is enough and the account in the
    // body is not compared as Refusal does.
    if (!Authenticate(request, accounts_)) return MarketReply(kMarketNotSignedIn);
    std::vector<std::pair<std::string, std::string>> adverts = Adverts(XmlChildText(request.body, "advertPos"));
    const long long total = static_cast<long long>(adverts.size());
    // A missing or non-numeric bound falls back to the whole list: 1 for the start and the total
    // for the end. This is how "-1" comes to mean all.
    const long long first = MarketNumber(XmlChildText(request.body, "startNumber")).value_or(1);
    const long long last = MarketNumber(XmlChildText(request.body, "endNumber")).value_or(total);
    std::string list;
    // With 5 adverts, a request for 2 to 9 gives numbers 2 to 5. A start behind the end gives an
    // empty list, while totalCount still says 5. The bounds also keep n - 1 a valid index.
    for (long long n = std::max(first, 1LL); n <= std::min(last, total); ++n) {
      const auto& [title, img] = adverts[n - 1];
      list += "<advertInfo>" + XmlElement("sort", std::to_string(n)) + XmlElement("title", title) +
              XmlElement("imgUrl", img) + XmlElement("imgDigest", portal::Md5Hex(title)) +
              XmlElement("linkUrl", "https://market.orvane.example/advert/" + std::to_string(n)) +
              XmlElement("tips", title) + XmlElement("content", title + " offer") +
              XmlElement("activeTime", LocalStamp(-24)) + XmlElement("endTime", LocalStamp(24 * 30)) + "</advertInfo>";
    }
    return MarketReply(0, XmlElement("desc", "ok") + XmlElement("totalCount", std::to_string(total)) + "<advertInfos>" +
                              list + "</advertInfos>");
  }

  // The name is the group captured by the route. No list of pictures is consulted, so each name
  // that fits the route's pattern is answered with bytes.
  Reply Picture(const Request& request) { return BytesReply(200, PictureBytes(request.matches.at(0))); }

  // Only the position is required; title and address are stored as given. The new advert takes the
  // last place in its position's list.
  Reply AddAdvertHook(const Request& request) {
    const std::string pos = request.Param("pos");
    if (pos.empty()) return StatusReply(400);
    store_.Exec("INSERT INTO market_advert (pos, title, img_url) VALUES (?, ?, ?)",
                {pos, request.Param("title"), request.Param("img")});
    return StatusReply(204);
  }

 private:
  // The account as the body names it. Once Refusal has let the request pass, it equals the
  // signed-in account, so the handlers can use it as a key for the store.
  static std::string Account(const Request& request) { return XmlChildText(request.body, "account"); }

  // An empty optional means that the request may go on. The sign-in is checked first, because
  // without a session there is no account to compare with the body's.
  std::optional<Reply> Refusal(const Request& request) {
    std::optional<Session> session = Authenticate(request, accounts_);
    if (!session) return MarketReply(kMarketNotSignedIn);
    if (session->account.account != Account(request)) return MarketReply(kMarketForeign);
    return std::nullopt;
  }

  bool Clicked(const std::string& account, const std::string& id) {
    std::vector<SqlRow> rows;
    store_.Query("SELECT 1 FROM market_click WHERE account = ? AND msg_id = ?", {account, id}, &rows);
    return !rows.empty();
  }

  long long Finished(const std::string& account, const std::string& id) {
    std::vector<SqlRow> rows;
    store_.Query("SELECT finished FROM market_mission WHERE account = ? AND mission_id = ?", {account, id}, &rows);
    // No row means that nothing has been reported yet and counts as 0, as does a value that is not
    // an integer; get_if returns null there instead of throwing.
    const std::int64_t* finished = rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows[0][0]);
    return finished ? *finished : 0;
  }

  // Title and picture URL of each advert of the position, in order.
  std::vector<std::pair<std::string, std::string>> Adverts(const std::string& pos) {
    std::vector<std::pair<std::string, std::string>> adverts;
    // The built-in adverts come before the stored ones, so the first advert added to position
    // "2007" gets number 3.
    if (pos == kSeedPosition) {
      for (const AdvertSeed& a : kAdverts)
        adverts.emplace_back(a.title, addresses_.HttpsBase() + kPicturePath + a.picture);
    }
    std::vector<SqlRow> rows;
    store_.Query("SELECT title, img_url FROM market_advert WHERE pos = ? ORDER BY id", {pos}, &rows);
    for (const SqlRow& row : rows) {
      // Both columns are declared TEXT NOT NULL and are filled with strings, which std::get
      // requires: it throws on another type.
      adverts.emplace_back(std::get<std::string>(row[0]), std::get<std::string>(row[1]));
    }
    return adverts;
  }

  AccountTable& accounts_;
  Store& store_;
  const EmulatorAddresses& addresses_;
};

}  // namespace

void InstallMarket(FamilyContext& context) {
  Market::AddSchema(context.store);
  // Each handler below holds a copy of this pointer, so the object lives on after this function
  // returns, for as long as a handler does.
  auto market = std::make_shared<Market>(context);
  Registry& r = context.registry;
  r.AddXmlOperation("/wvkk/api/IMarketing", "getPushMsg", [market](const Request& q) { return market->GetPushMsg(q); });
  r.AddXmlOperation("/wvkk/api/IMarketing", "rptClickMsg",
                    [market](const Request& q) { return market->RptClickMsg(q); });
  r.AddXmlOperation("/wvkk/api/IFreeMission", "getMissionInfo",
                    [market](const Request& q) { return market->GetMissionInfo(q); });
  r.AddXmlOperation("/wvkk/api/IFreeMission", "rptMission",
                    [market](const Request& q) { return market->RptMission(q); });
  r.AddXmlOperation("/wvkk/api/IAdvert", "getAdvert", [market](const Request& q) { return market->GetAdvert(q); });
  // The pattern has no slash, so the name is a single path segment.
  r.AddRoute("GET", std::string(kPicturePath) + "([A-Za-z0-9._-]+)",
             [market](const Request& q) { return market->Picture(q); });
  r.AddTestHook("POST", "market-advert", [market](const Request& q) { return market->AddAdvertHook(q); });
}

}  // namespace emu
