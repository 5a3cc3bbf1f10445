// The public accounts of "<service base>/devapp/oxel_share.IPubAcc", for signed-in requests:
//   getPubAcc     the catalogue below, filtered by "pubaccount" (exact), "name" (part of the
//                 name) and "subflag" ("1": only the account's subscriptions), paged by
//                 pagetoken's 1-based startRange..endRange; "totalNum" counts the matches;
//                 each entry's "subflag" and "fansnum" come from the subscriptions
//   crtSubPubAcc  "subflag" 1 subscribes, 0 cancels, each listed id getting its "retCode"
//                 (0, or 200000404 for an unknown id)
// Codes: 9101 not signed in, 204009152 another account, 200000400 a bad flag.
#include <algorithm>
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

constexpr int kPubNotSignedIn = 9101;
constexpr int kPubForeign = 204009152;
constexpr int kPubBadFlag = 200000400;
constexpr char kPubUnknown[] = "200000404";

struct PublicAccountSeed {
  const char* id;
  const char* name;
  const char* desc;
  const char* provCode;
  int fans;
};

constexpr PublicAccountSeed kPublicAccounts[] = {
    {"pa001", "Cloud News", "What is new on the cloud", "100", 120},
    {"pa002", "Photo Tips", "Better pictures every week", "100", 80},
    {"pa003", "Travel Notes", "Places worth a trip", "200", 45},
    {"pa004", "Cloud Helper", "Answers about the cloud disk", "100", 300},
    {"pa005", "Music Daily", "A song a day", "200", 10},
};

std::optional<long long> PubNumber(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(text);
}

// The "String" items of "pubaccount".
std::vector<std::string> ListedIds(const std::string& body) {
  std::vector<std::string> ids;
  pugi::xml_document doc;
  if (!doc.load_string(body.c_str())) return ids;
  pugi::xml_node list = doc.document_element().child("crtSubPubAccReq").child("pubaccount");
  for (pugi::xml_node item : list.children("String")) ids.emplace_back(item.text().get());
  return ids;
}

class PublicAccounts {
 public:
  explicit PublicAccounts(FamilyContext& context) : accounts_(context.accounts), store_(context.store) {}

  static void AddSchema(Store& store) {
    store.AddSchema("pubacc", {"CREATE TABLE pubacc_subscription (account TEXT NOT NULL, pubaccount TEXT NOT NULL,"
                               " PRIMARY KEY (account, pubaccount))"});
  }

  Reply Get(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    const std::string account = Account(request);
    const std::string id = XmlChildText(request.body, "pubaccount");
    const std::string name = XmlChildText(request.body, "name");
    const bool onlySubscribed = XmlChildText(request.body, "subflag") == "1";
    std::vector<std::string> matched;
    for (const PublicAccountSeed& seed : kPublicAccounts) {
      if (!id.empty() && id != seed.id) continue;
      if (!name.empty() && std::string(seed.name).find(name) == std::string::npos) continue;
      if (onlySubscribed && !Subscribed(account, seed.id)) continue;
      matched.push_back(Entry(account, seed));
    }
    const long long total = static_cast<long long>(matched.size());
    const long long first = PubNumber(XmlChildText(request.body, "startRange")).value_or(1);
    const long long last = PubNumber(XmlChildText(request.body, "endRange")).value_or(total);
    std::string list;
    for (long long n = std::max(first, 1LL); n <= std::min(last, total); ++n) list += matched[n - 1];
    return ServiceReply(0, "<getPubAccRspList>" + XmlElement("totalNum", std::to_string(total)) + "<getPubAccListRsp>" +
                               list + "</getPubAccListRsp></getPubAccRspList>");
  }

  Reply Subscribe(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    const std::string flag = XmlChildText(request.body, "subflag");
    if (flag != "0" && flag != "1") return ServiceReply(kPubBadFlag);
    std::string results;
    for (const std::string& id : ListedIds(request.body)) {
      const bool known = std::any_of(std::begin(kPublicAccounts), std::end(kPublicAccounts),
                                     [&](const PublicAccountSeed& s) { return id == s.id; });
      if (known && flag == "1") {
        store_.Exec("INSERT OR IGNORE INTO pubacc_subscription (account, pubaccount) VALUES (?, ?)",
                    {Account(request), id});
      } else if (known) {
        store_.Exec("DELETE FROM pubacc_subscription WHERE account = ? AND pubaccount = ?", {Account(request), id});
      }
      results += "<pubAccResult>" + XmlElement("pubaccount", id) + XmlElement("retCode", known ? "0" : kPubUnknown) +
                 "</pubAccResult>";
    }
    return ServiceReply(0, "<crtSubPubAccRsp><retInfos>" + results + "</retInfos></crtSubPubAccRsp>");
  }

 private:
  static std::string Account(const Request& request) { return XmlChildText(request.body, "account"); }

  std::optional<Reply> Refusal(const Request& request) {
    std::optional<Session> session = Authenticate(request, accounts_);
    if (!session) return ServiceReply(kPubNotSignedIn);
    if (session->account.account != Account(request)) return ServiceReply(kPubForeign);
    return std::nullopt;
  }

  bool Subscribed(const std::string& account, const char* id) {
    std::vector<SqlRow> rows;
    store_.Query("SELECT 1 FROM pubacc_subscription WHERE account = ? AND pubaccount = ?", {account, std::string(id)},
                 &rows);
    return !rows.empty();
  }

  long long Fans(const PublicAccountSeed& seed) {
    std::vector<SqlRow> rows;
    store_.Query("SELECT count(*) FROM pubacc_subscription WHERE pubaccount = ?", {std::string(seed.id)}, &rows);
    const std::int64_t* count = rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows[0][0]);
    return seed.fans + (count ? *count : 0);
  }

  // Children in an order of the service's own.
  std::string Entry(const std::string& account, const PublicAccountSeed& seed) {
    const std::string id = seed.id;
    return "<getPubAccRsp>" + XmlElement("subflag", Subscribed(account, seed.id) ? "1" : "0") +
           XmlElement("pubaccount", id) + XmlElement("name", seed.name) + XmlElement("desc", seed.desc) +
           XmlElement("status", "1") + XmlElement("suffix_url", "/pub/" + id) + XmlElement("catalogID", "cat-" + id) +
           XmlElement("path", "/pub/" + id) + XmlElement("sharelevel", "0") + XmlElement("recommflag", "0") +
           XmlElement("cntlabel", "") + XmlElement("logo_b", "/logo/" + id + "-b.png") +
           XmlElement("logo_s", "/logo/" + id + "-s.png") + XmlElement("agreeflag", "1") +
           XmlElement("fansnum", std::to_string(Fans(seed))) + XmlElement("twoDimCode", "qr-" + id) +
           XmlElement("hide", "0") + XmlElement("provCode", seed.provCode) + XmlElement("readStatus", "0") +
           "</getPubAccRsp>";
  }

  AccountTable& accounts_;
  Store& store_;
};

}  // namespace

void InstallPublicAccounts(FamilyContext& context) {
  PublicAccounts::AddSchema(context.store);
  auto pubacc = std::make_shared<PublicAccounts>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/oxel_share.IPubAcc";
  Registry& r = context.registry;
  r.AddXmlOperation(path, "getPubAcc", [pubacc](const Request& q) { return pubacc->Get(q); });
  r.AddXmlOperation(path, "crtSubPubAcc", [pubacc](const Request& q) { return pubacc->Subscribe(q); });
}

}  // namespace emu
