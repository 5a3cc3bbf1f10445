// The account centre under /centre (the client's "OrvaneLoginUrl"), which issues tickets
// ("st"). Every parameter travels in the query; the reply is
// <response><error_code>N</error_code><msg>...</msg>...</response>:
//   login.html        the log-in page
//   login.xml         by account and MD5 of the password, or gateway=1 with a credential the
//                     portal issued or (type "brztoken") an account's current token
//   validate.xml      the ticket's account: id, mobile, email
//   logout.xml        ends the ticket
//   sendcode.xml      a code for the account (test hook "code", kind centre)
//   register.xml      a new account by account and code, or the account of a credential
//   registerAndLogin.xml  the same and a ticket
// Error codes: 1001 wrong account or password, 1002 unknown application, 1003 unknown
// credential, 1004 invalid ticket, 1005 wrong code, 1006 nothing to register, 1007 account
// exists, 1008 unknown service.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/ServicePaths.h"
#include "families/Families.h"
#include "families/PortalState.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

using portal::XmlElement;

constexpr char kCentreFamily[] = "centre";
constexpr char kExpires[] = "7200";

Reply Response(int code, const std::string& message, const std::string& extra = {}) {
  return portal::XmlDocument("<?xml version=\"1.0\" encoding=\"UTF-8\"?><response>" +
                             XmlElement("error_code", std::to_string(code)) + XmlElement("msg", message) + extra +
                             "</response>");
}

class Centre {
 public:
  explicit Centre(FamilyContext& context)
      : accounts_(context.accounts), store_(context.store), portal_(context.store) {}

  static void AddSchema(Store& store) {
    store.AddSchema(kCentreFamily, {"CREATE TABLE centre_ticket (st TEXT PRIMARY KEY, account TEXT NOT NULL)"});
  }

  // Runs handler after the application id check.
  Reply Serve(const Request& request, Reply (Centre::*handler)(const Request&)) {
    if (request.Param("appid") != kCentreAppId) return Response(1002, "unknown application");
    return (this->*handler)(request);
  }

  Reply Page(const Request&) { return Response(0, "login page"); }
  Reply Login(const Request& request);
  Reply Validate(const Request& request);
  Reply Logout(const Request& request);
  Reply SendCode(const Request& request);
  Reply Register(const Request& request);
  Reply RegisterAndLogin(const Request& request);

 private:
  std::string Ticket(const std::string& account);
  std::optional<std::string> TicketAccount(const std::string& st);
  std::optional<AccountRecord> PasswordAccount(const Request& request);
  std::optional<AccountRecord> GatewayAccount(const Request& request);
  // The registered account, or the refusal.
  std::variant<AccountRecord, Reply> Registered(const Request& request);
  static std::string Data(const std::string& inner) { return "<data>" + inner + "</data>"; }

  AccountTable& accounts_;
  Store& store_;
  PortalState portal_;
};

std::string Centre::Ticket(const std::string& account) {
  std::string st = "ST-" + portal::RandomHex(12);
  store_.Exec("INSERT INTO centre_ticket (st, account) VALUES (?, ?)", {st, account});
  return st;
}

std::optional<std::string> Centre::TicketAccount(const std::string& st) {
  std::vector<SqlRow> rows;
  if (store_.Query("SELECT account FROM centre_ticket WHERE st = ?", {st}, &rows) != 0 || rows.empty()) {
    return std::nullopt;
  }
  return std::get<std::string>(rows.front()[0]);
}

// An account whose password (or, for accounts made here, stored digest) matches.
std::optional<AccountRecord> Centre::PasswordAccount(const Request& request) {
  std::optional<AccountRecord> account = accounts_.Find(request.Param("account"));
  if (!account) return std::nullopt;
  const std::string digest = account->password.rfind("md5:", 0) == 0 ? account->password.substr(4)
                                                                      : portal::Md5Hex(account->password);
  if (!portal::SameText(digest, request.Param("password"))) return std::nullopt;
  return account;
}

// The account of a gateway credential: a portal credential, or with the type "brztoken" an
// account's current token (the client's "AAS" token).
std::optional<AccountRecord> Centre::GatewayAccount(const Request& request) {
  const std::string credential = request.Param("credential");
  const std::string type = request.Param("type");
  if (type.empty()) return std::nullopt;
  if (std::optional<std::string> owner = portal_.CredentialAccount(credential)) return accounts_.Find(*owner);
  if (type == "brztoken") return accounts_.FindByAnyToken(credential);
  return std::nullopt;
}

Reply Centre::Login(const Request& request) {
  std::optional<AccountRecord> account;
  if (request.Param("gateway") == "1") {
    account = GatewayAccount(request);
    if (!account) return Response(1003, "unknown credential");
  } else {
    if (request.Param("service") != kCentreService) return Response(1008, "unknown service");
    account = PasswordAccount(request);
  }
  if (!account) return Response(1001, "wrong account or password");
  return Response(0, "success", Data(XmlElement("st", Ticket(account->account)) + XmlElement("expires", kExpires)));
}

Reply Centre::Validate(const Request& request) {
  std::optional<std::string> owner = TicketAccount(request.Param("st"));
  std::optional<AccountRecord> account = owner ? accounts_.Find(*owner) : std::nullopt;
  if (!account) return Response(1004, "invalid ticket");
  return Response(0, "success", XmlElement("id", account->userId) + XmlElement("mobile", account->account) +
                                    XmlElement("email", account->account + "@mail.orvane.example"));
}

Reply Centre::Logout(const Request& request) {
  if (!request.Param("st").empty()) store_.Exec("DELETE FROM centre_ticket WHERE st = ?", {request.Param("st")});
  return Response(0, "success");
}

Reply Centre::SendCode(const Request& request) {
  if (request.Param("account").empty()) return Response(1006, "no account");
  portal_.IssueCode(PortalState::kCentre, request.Param("account"), 6);
  return Response(0, "success");
}

std::variant<AccountRecord, Reply> Centre::Registered(const Request& request) {
  if (!request.Param("code").empty()) {
    const std::string account = request.Param("account");
    if (!portal_.TakeCode(PortalState::kCentre, account, request.Param("code"))) return Response(1005, "wrong code");
    if (accounts_.Find(account)) return Response(1007, "account exists");
    accounts_.Add(account, "md5:" + request.Param("password"), "2" + portal::RandomDigits(8));
    return *accounts_.Find(account);
  }
  if (request.Param("gateway") == "1") {
    std::optional<AccountRecord> account = GatewayAccount(request);
    if (!account) return Response(1003, "unknown credential");
    return *account;
  }
  return Response(1006, "nothing to register");
}

Reply Centre::Register(const Request& request) {
  std::variant<AccountRecord, Reply> outcome = Registered(request);
  if (Reply* refusal = std::get_if<Reply>(&outcome)) return *refusal;
  return Response(0, "success", XmlElement("id", std::get<AccountRecord>(outcome).userId));
}

Reply Centre::RegisterAndLogin(const Request& request) {
  if (request.Param("service") != kCentreService) return Response(1008, "unknown service");
  std::variant<AccountRecord, Reply> outcome = Registered(request);
  if (Reply* refusal = std::get_if<Reply>(&outcome)) return *refusal;
  const AccountRecord& account = std::get<AccountRecord>(outcome);
  return Response(0, "success", Data(XmlElement("id", account.userId) + XmlElement("st", Ticket(account.account)) +
                                     XmlElement("expires", kExpires)));
}

}  // namespace

void InstallCentre(FamilyContext& context) {
  Centre::AddSchema(context.store);
  auto centre = std::make_shared<Centre>(context);
  const std::pair<const char*, Reply (Centre::*)(const Request&)> routes[] = {
      {"/login\\.html", &Centre::Page},         {"/login\\.xml", &Centre::Login},
      {"/validate\\.xml", &Centre::Validate},   {"/logout\\.xml", &Centre::Logout},
      {"/sendcode\\.xml", &Centre::SendCode},   {"/register\\.xml", &Centre::Register},
      {"/registerAndLogin\\.xml", &Centre::RegisterAndLogin},
  };
  for (const auto& [path, routeHandler] : routes) {
    const auto handler = routeHandler;
    context.registry.AddRoute("POST", std::string(kCentreBasePath) + path,
                              [centre, handler](const Request& request) { return centre->Serve(request, handler); });
  }
}

}  // namespace emu
