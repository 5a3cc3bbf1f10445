// The public accounts of "<service base>/devapp/oxel_share.IPubAcc", for signed-in requests:
//   getPubAcc     the accounts of families/PubAccPublisher.h, filtered by "pubaccount"
//                 (exact), "name" (part of the name) and "subflag" ("1": only the account's
//                 subscriptions, "0": only the others, empty: all), paged by pagetoken's
//                 1-based startRange..endRange ("-1" or empty: from the first, to the last),
//                 at most 100 entries a reply; "totalNum" counts the matches. Each entry's
//                 "catalogID" is the account's published folder ("path" root/folder),
//                 its logos are PNGs on the HTTPS address, "subflag" and "fansnum" come from
//                 the subscriptions and "readStatus" is 2 while the account has news it did
//                 not read (replyShare of the folder's id), else 1
//   crtSubPubAcc  "subflag" 2 subscribes, 1 cancels, each listed id getting its "retCode"
//                 (0; 208000400 when already in that state; 200000404 for an unknown id)
//   GET /pubacc/logo/ID-s.png, ID-b.png   the logos, on both addresses
// Codes: 9101 not signed in, 204009152 another account, 200000400 a bad flag.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/DiskService.h"
#include "families/Families.h"
#include "families/PortalTools.h"
#include "families/PubAccPublisher.h"
#include "families/PubAccReads.h"

namespace emu {

namespace {

using portal::XmlChildText;
using portal::XmlElement;
using pubacc::PublicAccountSeed;

constexpr int kPubNotSignedIn = 9101;
constexpr int kPubForeign = 204009152;
constexpr int kPubBadFlag = 200000400;
// These two codes are text because Change hands them back as one entry's retCode, while the int
// codes above go to ServiceReply and refuse the whole request.
constexpr char kPubUnknown[] = "200000404";
constexpr char kPubAlready[] = "208000400";
constexpr char kSubscribeFlag[] = "2";
constexpr char kCancelFlag[] = "1";
constexpr long long kPubPageCap = 100;
constexpr char kLogoPath[] = "/pubacc/logo/";
constexpr int kSmallLogo = 48;
constexpr int kBigLogo = 96;

// Accepts plain digits only, so "", "-1" and anything with a sign or blank give nullopt and the
// caller's default applies. The limit of 18 digits keeps std::stoll within long long, and leaves
// room for Get to add the page cap.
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
  // A body that does not parse gives an empty list, so Subscribe then answers 0 with no results in
  // retInfos.
  if (!doc.load_string(body.c_str())) return ids;
  // The request element sits below the document's root. pugixml returns a null node for a missing
  // child, and a null node has no children, so the chain needs no checks.
  pugi::xml_node list = doc.document_element().child("crtSubPubAccReq").child("pubaccount");
  for (pugi::xml_node item : list.children("String")) ids.emplace_back(item.text().get());
  return ids;
}

// The pointer leads into the static seed array, so it stays valid, and Logo can subtract the
// array's start from it to get the seed's index. The loop must therefore go by reference: the
// address of a copy would be useless to both.
const PublicAccountSeed* SeedOf(const std::string& id) {
  for (const PublicAccountSeed& seed : pubacc::Seeds()) {
    if (id == seed.id) return &seed;
  }
  return nullptr;
}

// One object serves the three handlers. It keeps references to the context's accounts, store and
// addresses, so these must outlive the registered routes.
class PublicAccounts {
 public:
  explicit PublicAccounts(FamilyContext& context)
      : accounts_(context.accounts), store_(context.store), disk_(context), addresses_(context.addresses) {}

  // In both tables the presence of a row is the whole state: subscribed, or news read. The paired
  // primary key allows one row per account and public account, which is what INSERT OR IGNORE
  // relies on when the same state is written again.
  static void AddSchema(Store& store) {
    store.AddSchema("pubacc", {"CREATE TABLE pubacc_subscription (account TEXT NOT NULL, pubaccount TEXT NOT NULL,"
                               " PRIMARY KEY (account, pubaccount))",
                               "CREATE TABLE pubacc_read (account TEXT NOT NULL, pubaccount TEXT NOT NULL,"
                               " PRIMARY KEY (account, pubaccount))"});
  }

  Reply Get(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    std::map<std::string, std::string> folders;
    // Any non-zero code from the publisher's disk is answered as kStoreFailed. The map filled here
    // supplies the folder ids for the entries below.
    if (pubacc::PublishedFolders(disk_.State(), &folders)) return ServiceReply(disk::kStoreFailed);
    const std::string account = Account(request);
    const std::string id = XmlChildText(request.body, "pubaccount");
    const std::string name = XmlChildText(request.body, "name");
    const std::string subflag = XmlChildText(request.body, "subflag");
    std::vector<std::string> matched;
    for (const PublicAccountSeed& seed : pubacc::Seeds()) {
      if (!id.empty() && id != seed.id) continue;
      // A byte search, so case counts and "%" or "_" are ordinary characters, unlike in an SQL
      // LIKE: "100%" finds pa005 alone, and "_" finds pa004 and pa006.
      if (!name.empty() && std::string(seed.name).find(name) == std::string::npos) continue;
      const bool subscribed = Subscribed(account, seed.id);
      // Only "1" and "0" filter; any other value, the empty one included, lets both kinds through.
      if ((subflag == "1" && !subscribed) || (subflag == "0" && subscribed)) continue;
      matched.push_back(Entry(account, seed, folders[seed.id], subscribed));
    }
    // Taken before paging, so totalNum counts every match even when the page holds fewer or none.
    const long long total = static_cast<long long>(matched.size());
    // Raised to at least 1, because the loop below reads index n - 1.
    const long long first = std::max(PubNumber(XmlChildText(request.body, "startRange")).value_or(1), 1LL);
    // With 6 matches, startRange "3" and endRange "-1", first is 3 and last is min(6, 6, 102) = 6,
    // giving entries 3 to 6. Capping at total keeps the index in range; a start past the end
    // leaves last below first, so the list is empty.
    const long long last =
        std::min({PubNumber(XmlChildText(request.body, "endRange")).value_or(total), total, first + kPubPageCap - 1});
    std::string list;
    for (long long n = first; n <= last; ++n) list += matched[n - 1];
    // The list is finished XML and is joined as it stands; passing it through XmlElement would
    // escape its tags.
    return ServiceReply(0, "<getPubAccRspList>" + XmlElement("totalNum", std::to_string(total)) + "<getPubAccListRsp>" +
                               list + "</getPubAccListRsp></getPubAccRspList>");
  }

  Reply Subscribe(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    const std::string flag = XmlChildText(request.body, "subflag");
    // The flags differ from those of getPubAcc: here "2" subscribes and "1" cancels, while there
    // "1" and "0" select by subscription state.
    if (flag != kSubscribeFlag && flag != kCancelFlag) return ServiceReply(kPubBadFlag);
    const std::string account = Account(request);
    std::string results;
    for (const std::string& id : ListedIds(request.body)) {
      // Ids are handled one after another, each against the state the previous one left:
      // subscribing to pa002 twice in one request gives "0" and then "208000400". A refused id
      // does not stop the rest, and the reply's own code stays 0.
      results += "<pubAccResult>" + XmlElement("pubaccount", id) + XmlElement("retCode", Change(account, id, flag)) +
                 "</pubAccResult>";
    }
    return ServiceReply(0, "<crtSubPubAccRsp><retInfos>" + results + "</retInfos></crtSubPubAccRsp>");
  }

  Reply Logo(const Request& request) {
    const std::string& id = request.matches.at(0);
    const PublicAccountSeed* seed = SeedOf(id);
    // The route's pattern admits any number after "pa", so an id without a seed, such as pa999,
    // ends here.
    if (seed == nullptr) return StatusReply(404);
    const bool big = request.matches.at(1) == "b";
    // The distance from the start of the array is the index that picks the colours; pa003 gives 2.
    return BytesReply(200, pubacc::LogoPng(static_cast<std::size_t>(seed - pubacc::Seeds().data()), big ? kBigLogo : kSmallLogo));
  }

 private:
  static std::string Account(const Request& request) { return XmlChildText(request.body, "account"); }

  // Handlers call this first and go on only with nullopt. After that the body's "account" equals
  // the session's account, which is why they can use Account(request) as the signed-in one.
  std::optional<Reply> Refusal(const Request& request) {
    std::optional<Session> session = Authenticate(request, accounts_);
    if (!session) return ServiceReply(kPubNotSignedIn);
    if (session->account.account != Account(request)) return ServiceReply(kPubForeign);
    return std::nullopt;
  }

  // The entry's retCode.
  std::string Change(const std::string& account, const std::string& id, const std::string& flag) {
    if (SeedOf(id) == nullptr) return kPubUnknown;
    const bool subscribe = flag == kSubscribeFlag;
    // One comparison covers both directions: subscribing while subscribed and cancelling while not
    // subscribed.
    if (Subscribed(account, id.c_str()) == subscribe) return kPubAlready;
    if (subscribe) {
      store_.Exec("INSERT OR IGNORE INTO pubacc_subscription (account, pubaccount) VALUES (?, ?)", {account, id});
    } else {
      store_.Exec("DELETE FROM pubacc_subscription WHERE account = ? AND pubaccount = ?", {account, id});
    }
    return "0";
  }

  // The table name is joined into the statement because SQL placeholders cannot stand for names,
  // so pass literals only, as the callers here do. The account and id are bound as values.
  bool Has(const char* table, const std::string& account, const char* id) {
    std::vector<SqlRow> rows;
    store_.Query(std::string("SELECT 1 FROM ") + table + " WHERE account = ? AND pubaccount = ?",
                 {account, std::string(id)}, &rows);
    return !rows.empty();
  }
  bool Subscribed(const std::string& account, const char* id) { return Has("pubacc_subscription", account, id); }

  long long Fans(const PublicAccountSeed& seed) {
    std::vector<SqlRow> rows;
    store_.Query("SELECT count(*) FROM pubacc_subscription WHERE pubaccount = ?", {std::string(seed.id)}, &rows);
    const std::int64_t* count = rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows[0][0]);
    // The seed's figure is a base to which stored subscriptions are added: pa002 starts at 80 and
    // shows 83 with three subscribers.
    return seed.fans + (count ? *count : 0);
  }

  // Children in an order of the service's own.
  std::string Entry(const std::string& account, const PublicAccountSeed& seed, const std::string& folder,
                    bool subscribed) {
    const std::string id = seed.id;
    // A common start for both logo addresses; with "-b.png" or "-s.png" added it must keep
    // matching the GET route in InstallPublicAccounts.
    const std::string logo = addresses_.HttpsBase() + kLogoPath + id;
    // An account without news reads as 1 from the start; one with news stays at 2 until
    // MarkFoldersRead stores a row.
    const bool unread = seed.news && !Has("pubacc_read", account, seed.id);
    return "<getPubAccRsp>" + XmlElement("subflag", subscribed ? "1" : "0") + XmlElement("pubaccount", id) +
           XmlElement("name", seed.name) + XmlElement("desc", seed.desc) + XmlElement("status", "1") +
           XmlElement("suffix_url", "/pub/" + id) + XmlElement("catalogID", folder) +
           XmlElement("path", std::string(disk::kRootId) + "/" + folder) +
           XmlElement("sharelevel", std::to_string(seed.shareLevel)) +
           XmlElement("recommflag", std::to_string(seed.recommended)) + XmlElement("cntlabel", "") +
           XmlElement("logo_b", logo + "-b.png") + XmlElement("logo_s", logo + "-s.png") +
           XmlElement("agreeflag", "1") + XmlElement("fansnum", std::to_string(Fans(seed))) +
           XmlElement("twoDimCode", addresses_.HttpsBase() + "/pubacc/qr/" + id) + XmlElement("hide", "0") +
           XmlElement("provCode", seed.provCode) + XmlElement("readStatus", unread ? "2" : "1") + "</getPubAccRsp>";
  }

  AccountTable& accounts_;
  Store& store_;
  disk::DiskService disk_;
  const EmulatorAddresses& addresses_;
};

}  // namespace

namespace pubacc {

// Resolves every folder before writing anything, so one id that is no published folder leaves all
// read marks unchanged. Needs the pubacc_read table from the schema added by
// InstallPublicAccounts.
int MarkFoldersRead(Store& store, disk::DiskState& state, const std::string& account,
                    const std::vector<std::string>& folderIds, bool* all) {
  std::map<std::string, std::string> folders;
  if (int rc = PublishedFolders(state, &folders)) return rc;
  std::vector<std::string> accounts;
  for (const std::string& folder : folderIds) {
    // The map leads from account id to folder id, so the search goes by value. Only the published
    // folder itself matches, not a folder below it.
    auto published = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.second == folder; });
    if (published == folders.end()) {
      *all = false;
      // Not an error: 0 with *all false says the list is not purely public accounts, so callers
      // must look at both results.
      return 0;
    }
    accounts.push_back(published->first);
  }
  *all = !accounts.empty();
  // An empty list also counts as not all.
  if (!*all) return 0;
  return store.Transaction([&] {
    for (const std::string& id : accounts) {
      if (int rc = store.Exec("INSERT OR IGNORE INTO pubacc_read (account, pubaccount) VALUES (?, ?)", {account, id}))
        return rc;
    }
    return 0;
  });
}

}  // namespace pubacc

void InstallPublicAccounts(FamilyContext& context) {
  PublicAccounts::AddSchema(context.store);
  auto pubacc = std::make_shared<PublicAccounts>(context);
  const std::string path = std::string(kServiceBasePath) + "/devapp/oxel_share.IPubAcc";
  Registry& r = context.registry;
  r.AddXmlOperation(path, "getPubAcc", [pubacc](const Request& q) { return pubacc->Get(q); });
  r.AddXmlOperation(path, "crtSubPubAcc", [pubacc](const Request& q) { return pubacc->Subscribe(q); });
  // The order of the groups matters: Logo reads the id from the first and the size letter from the
  // second.
  r.AddRoute("GET", std::string(kLogoPath) + "(pa[0-9]+)-([sb])\\.png",
             [pubacc](const Request& q) { return pubacc->Logo(q); });
}

}  // namespace emu
