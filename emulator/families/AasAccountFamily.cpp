/*
 * Answers the account server's requests for log-in, token refresh, log-out, tickets, password
 * changes and the verify picture. InstallAasAccount registers the schema, then creates one
 * AasSessions object that the AccountServer and the two further installers share. The table
 * kRoutes ties each path to an AccountServer method. Apart from VerifyCode, these methods answer
 * 9104 when the XML body does not load, then check the account, token or password before they
 * change anything. The version check stands apart, with its own small state that a test hook sets.
 */
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/AasSessions.h"
#include "families/AccountWire.h"
#include "families/AasFamilies.h"
#include "families/Families.h"
#include "families/PortalState.h"

namespace emu {

namespace {

// A refresh of a token that is not the account's current one: it can no longer be renewed.
constexpr int kTokenInvalid = 4005;

// A small PNG-like picture whose bytes are not XML: the verify code's image.
constexpr char kPicture[] = "\x89PNG\r\n\x1a\n-verify-code-picture-";


Reply Picture() {
  Reply reply;
  reply.contentType = "image/png";
  // The size leaves out the null byte that ends the literal.
  reply.body.assign(kPicture, sizeof kPicture - 1);
  reply.headers.emplace_back("Set-Cookie", "JSESSIONID=" + RandomText(24) + "; Path=/");
  return reply;
}

// What checkVersion.do answers: no newer client (result 0 without a version block) unless a
// test hook offers one.
class VersionOffer {
 public:
  // Code and payload are read under the lock that Script writes them under, so a reply never mixes
  // two settings.
  Reply Serve() const {
    std::lock_guard<std::mutex> guard(lock_);
    return AccountReply(code_, payload_);
  }
  // POST /__admin/hooks/aas-version?return=N with the payload as body (a <clientVersion>
  // block offers that client); no parameters and no body restore the default.
  Reply Script(const Request& request) {
    std::lock_guard<std::mutex> guard(lock_);
    // atoi gives 0 for empty or non-numeric text, which is also the default code.
    code_ = std::atoi(request.Param("return").c_str());
    payload_ = request.body;
    return StatusReply(204);
  }

 private:
  mutable std::mutex lock_;
  int code_ = 0;
  std::string payload_;
};

// Holds no lock of its own: what the requests change lives behind the sessions object and the
// portal state. The account table is only borrowed from the context and must outlive the routes
// that keep this object.
class AccountServer {
 public:
  AccountServer(FamilyContext& context, std::shared_ptr<AasSessions> sessions)
      : accounts_(context.accounts), sessions_(std::move(sessions)), portal_(context.store) {}

  Reply VerifyCode(const Request& request);
  Reply PlainLogin(const Request& request);
  Reply TokenRefresh(const Request& request);
  Reply Logout(const Request& request);
  Reply TmpTicket(const Request& request);
  Reply PcModifyPwd(const Request& request);
  Reply ModifyPwd(const Request& request);

 private:
  AccountTable& accounts_;
  std::shared_ptr<AasSessions> sessions_;
  PortalState portal_;  // the dynamic passwords getDyncPasswd.do sent
};

// Refuses only a body that loads and names an unknown account. An empty or unreadable body, or one
// without an account, still gets the picture.
Reply AccountServer::VerifyCode(const Request& request) {
  XmlBody body;
  if (body.Load(request.body) && body.Has("account") && !accounts_.Find(body.Child("account"))) {
    return AccountReply(200050401);
  }
  return Picture();
}

// The reply is the hexadecimal text of the encrypted "root" document; the key derives from
// the password (docs/account-server.md).
Reply AccountServer::PlainLogin(const Request& request) {
  XmlBody body;
  if (!body.Load(request.body)) return AccountReply(9104);
  const std::string user = body.Child("user");
  std::optional<AccountRecord> record = accounts_.Find(user);
  if (!record) return AccountReply(200050401);
  // The digest is computed again from the stored password and the client's random value. Checking
  // it before TakeNonce means that a wrong password does not use up the nonce.
  if (body.Child("secInfo") != PlainSecInfo(user, record->password, body.Child("random"))) return AccountReply(9432);
  // A digest replayed with its nonce proves nothing.
  if (!sessions_->TakeNonce(user, body.Child("random"))) return AccountReply(9432);
  // Start replaces the account's token, so the newest log-in is the one whose token is current.
  std::optional<AasSession> session = sessions_->Start(user);
  if (!session) return StatusReply(500);
  // The address is built from the request itself, so the client is sent back to the host it
  // reached.
  const std::string base = RequestBase(request) + kServiceBasePath;
  const std::string doc = "<root>" + Element("retsecinf", session->token) + Element("appAddress", base) + "</root>";
  Reply reply;
  reply.contentType = "text/plain";
  reply.body = EncryptZeroFilledHex(PlainReplyKey(record->password), doc);
  return reply;
}

// Both the account and its current token are needed. Success replaces the token and the access
// token, so the client must use the new token for its next refresh. The expiry is a fixed text,
// not computed from the session.
Reply AccountServer::TokenRefresh(const Request& request) {
  XmlBody body;
  if (!body.Load(request.body)) return AccountReply(9104);
  std::optional<AasSession> session = sessions_->Refresh(body.Child("account"), body.Child("token"));
  if (!session) return AccountReply(kTokenInvalid, Element("desc", "token invalid"));
  return AccountReply(0, Element("desc", "success") + Element("token", session->token) +
                             Element("accessToken", session->accessToken) + Element("expiretime", "7200"));
}

Reply AccountServer::Logout(const Request& request) {
  XmlBody body;
  if (!body.Load(request.body)) return AccountReply(9104);
  // End is also false when the store cannot write, so 9101 covers that case as well as a token
  // that does not match.
  const bool ended = sessions_->End(body.Child("msisdn"), body.Child("token"));
  return AccountReply(ended ? 0 : 9101, Element("desc", ended ? "success" : "not signed in"));
}

// Each call makes a new ticket that takes the place of the stored one; the token stays as it is.
Reply AccountServer::TmpTicket(const Request& request) {
  XmlBody body;
  if (!body.Load(request.body)) return AccountReply(9104);
  std::optional<std::string> ticket = sessions_->Ticket(body.Child("msisdn"), body.Child("token"));
  if (!ticket) return AccountReply(9101, Element("desc", "not signed in"));
  return AccountReply(0, Element("tmpTicket", *ticket) + Element("desc", "success"));
}

// The checks run in order: account, old password, new password. A wrong old password is therefore
// reported even when the new one is empty, and emptiness is the only thing refused as too simple.
Reply AccountServer::PcModifyPwd(const Request& request) {
  XmlBody body;
  if (!body.Load(request.body)) return AccountReply(9104);
  std::optional<AccountRecord> record = accounts_.Find(body.Child("user"));
  if (!record) return AccountReply(200050401, Element("desc", "no such account"));
  if (record->password != body.Child("oldpwd")) return AccountReply(9432, Element("desc", "wrong password"));
  const std::string password = body.Child("newpwd");
  if (password.empty()) return AccountReply(9440, Element("desc", "password too simple"));
  // Uses the account name of the record found, not the text the client sent.
  sessions_->SetPassword(record->account, password);
  return AccountReply(0, Element("desc", "success"));
}

// The reset takes the dynamic password getDyncPasswd.do sent to the account.
Reply AccountServer::ModifyPwd(const Request& request) {
  XmlBody body;
  if (!body.Load(request.body)) return AccountReply(9104);
  const std::string account = body.Child("msisdn");
  // An unknown account is turned away before its code is looked at.
  if (!accounts_.Find(account)) return AccountReply(200050401, Element("desc", "no such account"));
  if (!portal_.TakeCode(PortalState::kDynamic, account, body.Child("dycpwd"))) {
    return AccountReply(9439, Element("desc", "wrong code"));
  }
  const std::string password = body.Child("passPwd");
  if (password.empty()) return AccountReply(9440, Element("desc", "password too simple"));
  sessions_->SetPassword(account, password);
  return AccountReply(0, Element("desc", "success"));
}

using Method = Reply (AccountServer::*)(const Request&);

// One path pattern and the method that answers it.
struct Route {
  const char* pattern;
  Method method;
};

// A new AccountServer method is reachable only once it has a row here; InstallAasAccount registers
// each row as POST. The raw strings let a single backslash escape the dot in a pattern.
constexpr Route kRoutes[] = {
    {R"(/fernix/verfycode\.do)", &AccountServer::VerifyCode},
    {R"(/fernix/usr/puc/login/login\.do)", &AccountServer::PlainLogin},
    {R"(/fernix/authTokenRefresh\.do)", &AccountServer::TokenRefresh},
    {R"(/fernix/usr/puc/quorel/topc/logout\.do)", &AccountServer::Logout},
    {R"(/fernix/usr/puc/quorel/sso/gettmpticket\.do)", &AccountServer::TmpTicket},
    {R"(/fernix/pcmodifyPWD\.do)", &AccountServer::PcModifyPwd},
    {R"(/fernix/modifyPWD\.do)", &AccountServer::ModifyPwd},
};

}  // namespace

// Must run before the store's Migrate, since it adds the schema that Migrate applies.
void InstallAasAccount(FamilyContext& context) {
  AasSessions::AddSchema(context.store);
  auto sessions = std::make_shared<AasSessions>(context.store, context.accounts);
  auto server = std::make_shared<AccountServer>(context, sessions);
  for (const Route& route : kRoutes) {
    // The handler copies the shared pointer and the method pointer, so the server lives on after
    // this function returns, for as long as a route holds it.
    context.registry.AddRoute("POST", route.pattern,
                              [server, method = route.method](const Request& r) { return ((*server).*method)(r); });
  }
  // The route and the hook share this object, so what the hook sets shows in the next version
  // check.
  auto version = std::make_shared<VersionOffer>();
  context.registry.AddRoute("POST", R"(/fernix/checkVersion\.do)", [version](const Request&) { return version->Serve(); });
  context.registry.AddRoute("GET", R"(/fernix/usr/puc/quorel/testConnect\.do)",
                            [](const Request&) { return AccountReply(0); });
  context.registry.AddTestHook("POST", "aas-version", [version](const Request& r) { return version->Script(r); });
  // A sign-in of the account elsewhere: a new session whose token nobody here holds.
  context.registry.AddTestHook("POST", "aas-retire-token", [sessions, &accounts = context.accounts](const Request& r) {
    const std::string account = r.Param("account");
    // Without this check an unknown name would still get a session row: the token update in Start
    // matches nothing, which is no error, and Ensure then inserts the row.
    if (!accounts.Find(account)) return StatusReply(404);
    return sessions->Start(account) ? StatusReply(204) : StatusReply(500);
  });
  InstallThirdLogin(context, sessions);
  InstallSafeBox(context, sessions);
}

}  // namespace emu
