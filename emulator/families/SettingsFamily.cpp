// The common client configuration and the user's service settings, for signed-in requests:
//   <service base>/devapp/ICommon          getCommConfig: the configuration pairs and version
//   <service base>/devapp/oxel_user.IUser  getSvcSetting, setSvcSetting: the log-in
//                                          notification ("0" or "1", "1" until set)
// The settings replies carry "desc" on "result". Codes: 9101 not signed in, 200000400 a bad
// value, 204009152 another account than the signed-in one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/DiskCodes.h"
#include "families/Families.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

using portal::XmlText;

constexpr int kBadValue = 200000400;
constexpr int kForeignAccount = 204009152;

// These pairs are the same for every account. CommConfig puts them into the reply as they stand,
// so a key or value added here must already be valid XML text.
constexpr std::pair<const char*, const char*> kConfigPairs[] = {
    {"upgradeCheckHours", "24"},
    {"maxUploadBytes", "4294967296"},
    {"feedbackEnabled", "1"},
};

// Only desc is escaped. The payload goes in unchanged, so callers must pass finished XML or
// nothing.
Reply SettingsReply(int code, const std::string& desc, const std::string& payload = {}) {
  return portal::XmlDocument("<?xml version=\"1.0\" encoding=\"UTF-8\"?><result resultCode=\"" +
                             std::to_string(code) + "\" desc=\"" + XmlText(desc) + "\">" + payload + "</result>");
}

class Settings {
 public:
  // Only references are kept here, so the context's account table and store must outlive this
  // object.
  explicit Settings(FamilyContext& context) : accounts_(context.accounts), store_(context.store) {}

  static void AddSchema(Store& store) {
    // The primary key gives an account at most one row, which is what lets Set replace an earlier
    // choice instead of adding a second.
    store.AddSchema("settings", {"CREATE TABLE svc_setting (account TEXT PRIMARY KEY, login_notify TEXT NOT NULL)"});
  }

  Reply CommConfig(const Request& request) {
    if (!Authenticate(request, accounts_)) return ServiceReply(disk::kNotSignedIn);
    std::string pairs;
    for (const auto& [key, value] : kConfigPairs) {
      pairs += std::string("<pairsItem><key>") + key + "</key><value>" + value + "</value></pairsItem>";
    }
    // The reply's version is built from the client's own: "5" comes back as "cfg-5". Because it
    // carries request text, it is escaped below, unlike the fixed pairs.
    const std::string version = "cfg-" + portal::XmlChildText(request.body, "version");
    return ServiceReply(0, "<configInfo><parisItemList>" + pairs + "</parisItemList><version>" + XmlText(version) +
                               "</version></configInfo>");
  }

  Reply Get(const Request& request) {
    // Once Refusal lets the request through, the account named in the body equals the signed-in
    // one, so it can serve as the row key.
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    return SettingsReply(0, "success", "<getSvcSettingRes><loginNotify>" + LoginNotify(Account(request)) +
                                           "</loginNotify></getSvcSettingRes>");
  }

  Reply Set(const Request& request) {
    if (std::optional<Reply> refused = Refusal(request)) return *refused;
    const std::string value = portal::XmlChildText(request.body, "loginNotify");
    // Only the exact texts "0" and "1" pass; "true" or an empty value gets 200000400 and nothing
    // is written. Get relies on this, since it places the stored value in its XML without
    // escaping.
    if (value != "0" && value != "1") return SettingsReply(kBadValue, "loginNotify must be 0 or 1");
    store_.Exec("INSERT OR REPLACE INTO svc_setting (account, login_notify) VALUES (?, ?)", {Account(request), value});
    return SettingsReply(0, "success");
  }

 private:
  static std::string Account(const Request& request) { return portal::XmlChildText(request.body, "account"); }

  // The refusal of a request that is not signed in or names another account.
  std::optional<Reply> Refusal(const Request& request) {
    std::optional<Session> session = Authenticate(request, accounts_);
    if (!session) return SettingsReply(disk::kNotSignedIn, "not signed in");
    // The match is exact, with no exemption for a body that leaves the account out; ServeSigned in
    // the share operations does make that exemption. The sign-in check must come first because the
    // session is read here.
    if (session->account.account != Account(request)) return SettingsReply(kForeignAccount, "another account");
    return std::nullopt;
  }

  std::string LoginNotify(const std::string& account) {
    std::vector<SqlRow> rows;
    // A failed query and an account that never chose both read as "1", so Get has no error path of
    // its own. The std::get below holds because the column is TEXT NOT NULL.
    if (store_.Query("SELECT login_notify FROM svc_setting WHERE account = ?", {account}, &rows) != 0 ||
        rows.empty()) {
      return "1";
    }
    return std::get<std::string>(rows.front()[0]);
  }

  AccountTable& accounts_;
  Store& store_;
};

}  // namespace

void InstallSettings(FamilyContext& context) {
  Settings::AddSchema(context.store);
  // Each handler captures this pointer by value, so the Settings object lives as long as any of
  // the three handlers does.
  auto settings = std::make_shared<Settings>(context);
  const std::string common = std::string(kServiceBasePath) + "/devapp/ICommon";
  const std::string user = std::string(kServiceBasePath) + "/devapp/oxel_user.IUser";
  Registry& r = context.registry;
  r.AddXmlOperation(common, "getCommConfig", [settings](const Request& q) { return settings->CommConfig(q); });
  r.AddXmlOperation(user, "getSvcSetting", [settings](const Request& q) { return settings->Get(q); });
  r.AddXmlOperation(user, "setSvcSetting", [settings](const Request& q) { return settings->Set(q); });
}

}  // namespace emu
