// The contacts open API (the client's "WeiboOPAPIUrl"), signed form requests:
//   POST /auth/getToken.xml    an account-centre ticket ("ssoToken") for access credentials;
//                              XML auth_getToken_response with error_code and data
//   POST /group/getList.json   the account's groups (JSON)
//   POST /item/getList.json    its contacts, selected by the JSON query "items" (contactIds,
//                              groupIds, hasMobile, offset, rowCount)
// Every request carries app_key, a once value and signature: the SHA-1 (lower-case hex) of
// every other field as name=value in byte order of the names, then the application secret
// and, for the lists, the access token's secret. Refusals: 21301 unknown app_key, 21302 bad
// signature, 21303 missing once or unreadable query, 21327 unknown ticket, 21332 unknown
// access token. Test hook "contacts" (POST, ?account=...) replaces an account's groups and
// contacts with the JSON body {"groups": [...], "items": [...]}.
#include <json/json.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/ContactsState.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

using ContactsForm = std::map<std::string, std::string>;

constexpr int kUnknownKey = 21301;
constexpr int kBadSignature = 21302;
constexpr int kBadParameter = 21303;
constexpr int kUnknownTicket = 21327;
constexpr int kUnknownAccess = 21332;

std::string ContactsJsonText(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);  // non-ASCII text as \u escapes
}

Reply ContactsJsonReply(const Json::Value& value) { return portal::XmlDocument(ContactsJsonText(value), "application/json"); }

Reply ContactsJsonError(int code, const char* message) {
  Json::Value error;
  error["error_code"] = code;
  error["error_msg"] = message;
  return ContactsJsonReply(error);
}

Reply ContactsTokenReply(int code, const std::string& data = {}) {
  return portal::XmlDocument("<auth_getToken_response>" + portal::XmlElement("error_code", std::to_string(code)) +
                             data + "</auth_getToken_response>");
}

std::string ContactsSignature(const ContactsForm& form, const std::string& accessSecret) {
  std::string base;
  for (const auto& [name, value] : form) {
    if (name != "signature") base += name + "=" + value;
  }
  std::string hex = portal::Sha1Hex(base + kContactsAppSecret + accessSecret);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return hex;
}

// 0 when the form names the application, holds a once value and is signed; else the refusal.
int CheckContactsForm(const ContactsForm& form, const std::string& accessSecret) {
  auto field = [&form](const char* name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
  };
  if (field("app_key") != kContactsAppKey) return kUnknownKey;
  if (field("once").empty() || field("sdk_from").empty() || field("version").empty()) return kBadParameter;
  return field("signature") == ContactsSignature(form, accessSecret) ? 0 : kBadSignature;
}

// A string or integer as text; empty for every other type (a query may hold anything).
std::string QueryText(const Json::Value& value) {
  return value.isString() || value.isIntegral() ? value.asString() : std::string();
}

bool ContainsText(const Json::Value& list, const std::string& text) {
  if (!list.isArray()) return false;
  for (const Json::Value& entry : list) {
    if (QueryText(entry) == text) return true;
  }
  return false;
}

bool ContactSelected(const Json::Value& item, const Json::Value& query) {
  const Json::Value& ids = query["contactIds"];
  if (ids.isArray() && !ContainsText(ids, QueryText(item["contactId"]))) return false;
  const Json::Value& groups = query["groupIds"];
  if (groups.isArray()) {
    bool member = false;
    for (const Json::Value& group : groups) member = member || ContainsText(item["groups"], QueryText(group));
    if (!member) return false;
  }
  return QueryText(query["hasMobile"]) != "1" || (item["mobile"].isArray() && item["mobile"].size() > 0);
}

std::size_t QueryNumber(const Json::Value& text, std::size_t fallback) {
  const std::string digits = QueryText(text);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return static_cast<std::size_t>(std::stoull(digits));
}

class Contacts {
 public:
  explicit Contacts(Store& store) : state_(store) {}

  Reply Token(const Request& request) {
    const ContactsForm form = portal::FormFields(request.body);
    if (int refused = CheckContactsForm(form, "")) return ContactsTokenReply(refused);
    const auto ticket = form.find("ssoToken");
    std::optional<std::string> account = ticket == form.end() ? std::nullopt : state_.TicketAccount(ticket->second);
    if (!account) return ContactsTokenReply(kUnknownTicket);
    std::string secret;
    const std::string token = state_.IssueAccess(*account, &secret);
    return ContactsTokenReply(0, "<data>" + portal::XmlElement("access_token", token) +
                             portal::XmlElement("access_secret", secret) +
                             portal::XmlElement("expire_time", "7200") + "</data>");
  }

  Reply GroupList(const Request& request) {
    std::string account;
    if (Reply refused; !SignedIn(request, &account, &refused)) return refused;
    Json::Value groups = state_.Groups(account);
    const std::vector<Json::Value> items = state_.Items(account);
    for (Json::Value& group : groups) {
      const std::string id = QueryText(group["groupId"]);
      group["totalCount"] = static_cast<int>(
          std::count_if(items.begin(), items.end(), [&id](const Json::Value& item) { return ContainsText(item["groups"], id); }));
      group["contactUserId"] = account;
    }
    Json::Value reply;
    reply["error_code"] = 0;
    reply["error_msg"] = "";
    reply["groups"] = groups;
    return ContactsJsonReply(reply);
  }

  Reply ItemList(const Request& request) {
    std::string account;
    if (Reply refused; !SignedIn(request, &account, &refused)) return refused;
    Json::Value query;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string text = portal::FormFields(request.body)["items"];
    if (!reader->parse(text.data(), text.data() + text.size(), &query, nullptr) ||
        !(query.isObject() || query.isNull())) {
      return ContactsJsonError(kBadParameter, "unreadable items");
    }
    Json::Value selected(Json::arrayValue);
    for (const Json::Value& item : state_.Items(account)) {
      if (ContactSelected(item, query)) selected.append(item);
    }
    const std::size_t offset = QueryNumber(query["offset"], 0);
    const std::size_t rows = QueryNumber(query["rowCount"], selected.size());
    Json::Value reply;
    reply["error_code"] = 0;
    reply["error_msg"] = "";
    reply["totalCount"] = static_cast<int>(selected.size());
    reply["items"] = Json::Value(Json::arrayValue);
    for (std::size_t i = offset; i < selected.size() && i - offset < rows; ++i) {
      reply["items"].append(selected[static_cast<Json::ArrayIndex>(i)]);
    }
    return ContactsJsonReply(reply);
  }

  Reply Put(const Request& request) {
    Json::Value data;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string account = request.Param("account");
    if (account.empty() || !reader->parse(request.body.data(), request.body.data() + request.body.size(), &data, nullptr) ||
        !state_.Replace(account, data)) {
      return StatusReply(400);
    }
    return BytesReply(200, "ok");
  }

 private:
  // The account of the request's access token, signed with its secret; else the refusal.
  bool SignedIn(const Request& request, std::string* account, Reply* refused) {
    const ContactsForm form = portal::FormFields(request.body);
    const auto token = form.find("access_token");
    std::optional<ContactsState::Access> access =
        token == form.end() ? std::nullopt : state_.FindAccess(token->second);
    const int code = access ? CheckContactsForm(form, access->secret) : kUnknownAccess;
    if (code != 0) {
      *refused = ContactsJsonError(code, "refused");
      return false;
    }
    *account = access->account;
    return true;
  }

  ContactsState state_;
};

}  // namespace

void InstallContacts(FamilyContext& context) {
  ContactsState::AddSchema(context.store);
  auto contacts = std::make_shared<Contacts>(context.store);
  Registry& r = context.registry;
  r.AddRoute("POST", R"(/auth/getToken\.xml)", [contacts](const Request& q) { return contacts->Token(q); });
  r.AddRoute("POST", R"(/group/getList\.json)", [contacts](const Request& q) { return contacts->GroupList(q); });
  r.AddRoute("POST", R"(/item/getList\.json)", [contacts](const Request& q) { return contacts->ItemList(q); });
  r.AddTestHook("POST", "contacts", [contacts](const Request& q) { return contacts->Put(q); });
}

}  // namespace emu
