// The messenger's sign-in portal and its navigation server, and the account server's
// dynamic password:
//   GET  /ssiportal/SSIAppSignInV4.aspx   sign-in by mobileno, sid (a keep-alive cookie) or
//                                         email, checked against v4digest; after three
//                                         failures a picture code is required (421)
//   POST /ssiportal/SSIAppSignInV4.aspx   keep-alive with Cookie ssic and a domains= body
//   GET  /nav/GetPicCodeV4.aspx           a picture code and its id
//   POST /nav/SendSmsPwd.aspx             an SMS code, after the picture code
//   GET  /SSIPortal/TC.htm                reachability
//   POST /fernix/getDyncPasswd.do         a dynamic password for the account
// Test hooks: GET code?kind=pic|sms|dync|centre&key=K gives the code issued for K;
// POST set-token?account=A&token=T sets an account's service token.
// POST web-login?account=A signs the account in as the web pages do and gives their log-in text.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Base64.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/Families.h"
#include "families/PortalState.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

using portal::XmlText;

// The raw string keeps the backslash, so the dot is literal in the route pattern. Sign-in and
// keep-alive share this path and differ only by method.
constexpr char kSignInPath[] = R"(/ssiportal/SSIAppSignInV4\.aspx)";
constexpr int kFailuresBeforePicture = 3;
constexpr char kPictureAlgorithm[] = "vmrt-PasswordErrorMax";

struct Verification {
  std::string algorithm, type, text, tips;
};

// The status goes into the status-code attribute of the document only; the reply's own status is
// left as Reply sets it. The inner text is inserted as it stands, so callers must escape it first.
Reply Results(int status, const std::string& inner) {
  return portal::XmlDocument("<?xml version=\"1.0\" encoding=\"utf-8\"?><results status-code=\"" +
                             std::to_string(status) + "\">" + inner + "</results>");
}

Reply Refusal(int status, const Verification& v) {
  return Results(status, "<verification algorithm=\"" + XmlText(v.algorithm) + "\" type=\"" + XmlText(v.type) +
                             "\" text=\"" + XmlText(v.text) + "\" tips=\"" + XmlText(v.tips) + "\"/>");
}

std::vector<std::string> SplitDomains(const std::string& list) {
  std::vector<std::string> domains;
  std::string current;
  // The added ";" flushes the last name, and empty pieces are dropped: "a;;b,c" gives a, b and c.
  // Blanks are not trimmed.
  for (char c : list + ";") {
    if (c != ';' && c != ',') {
      current += c;
    } else if (!current.empty()) {
      domains.push_back(current);
      current.clear();
    }
  }
  return domains;
}

std::string LittleEndian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  // The lowest byte comes first: 258 becomes the bytes 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// Every value of the cookie `name` in the request's Cookie headers (the client's own
// header and its cookie jar's may both carry one).
std::vector<std::string> CookiesOf(const Request& request, const std::string& name) {
  std::vector<std::string> values;
  for (const auto& [header, text] : request.headers) {
    if (!portal::SameText(header, "Cookie")) continue;
    for (std::size_t at = 0; at < text.size();) {
      while (at < text.size() && text[at] == ' ') ++at;
      // The last cookie has no ";" after it, so find gives npos and the end falls back to the
      // length of the text.
      const std::size_t end = std::min(text.find(';', at), text.size());
      const std::size_t value = at + name.size() + 1;
      // Comparing with the "=" included keeps a longer name such as "ssicx" from matching "ssic".
      // In "a=1; ssic=X" the second round starts at 5, the value at 10 and the end is 11, which
      // yields "X".
      if (text.compare(at, name.size() + 1, name + "=") == 0) values.push_back(text.substr(value, end - value));
      at = end + 1;
    }
  }
  return values;
}

// Answers the portal's requests and test hooks. What must last between requests goes through
// state_ or the account table, so one object can serve all the routes. SignIn and KeepAlive find
// the account in different ways but both finish in Welcome, which issues new credentials and a new
// cookie.
class Portal {
 public:
  explicit Portal(FamilyContext& context)
      : accounts_(context.accounts), store_(context.store), state_(context.store) {}

  Reply SignIn(const Request& request);
  Reply KeepAlive(const Request& request);
  Reply Picture(const Request& request);
  Reply Sms(const Request& request);
  Reply DynamicPassword(const Request& request);
  Reply CodeHook(const Request& request);
  Reply SetTokenHook(const Request& request);
  Reply WebLoginHook(const Request& request);

 private:
  std::optional<AccountRecord> Identify(const Request& request);
  std::optional<std::string> CookieAccount(const Request& request);
  std::optional<Reply> CheckPicture(const Request& request, const AccountRecord& account);
  bool DigestMatches(const Request& request, const AccountRecord& account) const;
  Reply Welcome(const AccountRecord& account, const std::string& domains);

  AccountTable& accounts_;
  Store& store_;
  PortalState state_;
};

std::optional<AccountRecord> Portal::Identify(const Request& request) {
  // A mobileno decides alone: when it is unknown, the sid is not tried.
  if (!request.Param("mobileno").empty()) return accounts_.Find(request.Param("mobileno"));
  if (!request.Param("sid").empty()) {
    std::optional<std::string> account = state_.CookieAccount(request.Param("sid"));
    if (account) return accounts_.Find(*account);
  }
  return std::nullopt;  // no account is known by e-mail
}

// After kFailuresBeforePicture failures the sign-in needs the picture code of its pid.
std::optional<Reply> Portal::CheckPicture(const Request& request, const AccountRecord& account) {
  // Failures 1 to 3 are answered by the digest check alone; the picture is asked for from the
  // fourth attempt on. Below the limit TakeCode isn't called, so a code sent along stays unused.
  if (state_.Failures(account.account) < kFailuresBeforePicture) return std::nullopt;
  // A right code is used up here, before the password is checked, so a wrong password afterwards
  // calls for a new picture.
  if (state_.TakeCode(PortalState::kPicture, request.Param("pid"), request.Param("pic"))) return std::nullopt;
  return Refusal(421, {kPictureAlgorithm, "pic", "picture code required", "type the code of the picture"});
}

// The base digest is SHA-1 over the portal domain, ":" and the password. With a userid, a second
// SHA-1 runs over the four id bytes followed by the 20 raw bytes of the first, not over its hex
// text. Only the final result is turned into hex, and it is compared without regard to case.
bool Portal::DigestMatches(const Request& request, const AccountRecord& account) const {
  std::string digest = portal::Sha1Bytes(std::string(kPortalVerifyDomain) + ":" + account.password);
  const std::string userId = request.Param("userid");
  if (!userId.empty()) {
    // This must come before std::stoul, which throws on text that isn't a number. After it, only
    // the id held in the account record is converted.
    if (userId != account.userId) return false;
    digest = portal::Sha1Bytes(LittleEndian32(static_cast<std::uint32_t>(std::stoul(userId))) + digest);
  }
  return portal::SameText(request.Param("v4digest"), portal::UpperHex(digest));
}

Reply Portal::Welcome(const AccountRecord& account, const std::string& domains) {
  std::string credentials;
  // Each domain gets a credential of its own; an empty list leaves the credentials element empty.
  // The domain comes from the request and is therefore escaped, while the credential is plain hex.
  for (const std::string& domain : SplitDomains(domains)) {
    credentials += "<credential domain=\"" + XmlText(domain) + "\" c=\"" +
                   state_.IssueCredential(account.account, domain) + "\"/>";
  }
  Reply reply = Results(200, "<user uri=\"sip:+86" + account.account + "@chatra.orvane.example\" mobile-no=\"" +
                                 account.account + "\" user-status=\"101\" user-id=\"" + account.userId +
                                 "\"><credentials>" + credentials + "</credentials></user>");
  // IssueCookie only adds a row, so a new cookie leaves the account's earlier ones in place.
  reply.headers.emplace_back("Set-Cookie", "ssic=" + state_.IssueCookie(account.account) + "; Path=/; HttpOnly");
  return reply;
}

// The steps depend on their order: the account must be known before its failures can be counted,
// and the picture is checked before the digest. A missing or wrong picture code therefore gives
// 421 whether or not the password is right, and doesn't raise the count. A success clears the
// count, so the next sign-in needs no picture.
Reply Portal::SignIn(const Request& request) {
  std::optional<AccountRecord> account = Identify(request);
  if (!account) return Refusal(404, {"", "account", "unknown account", ""});
  if (std::optional<Reply> refused = CheckPicture(request, *account)) return *refused;
  if (!DigestMatches(request, *account)) {
    state_.AddFailure(account->account);
    return Refusal(401, {"", "password", "wrong password", "check the password"});
  }
  state_.ClearFailures(account->account);
  return Welcome(*account, request.Param("domains"));
}

// Every ssic the request carries must belong to one signed-in account.
std::optional<std::string> Portal::CookieAccount(const Request& request) {
  std::optional<std::string> account;
  for (const std::string& ssic : CookiesOf(request, "ssic")) {
    std::optional<std::string> owner = state_.CookieAccount(ssic);
    // Two different cookies of one account pass. An unknown cookie, or one of a second account,
    // voids the whole request even if another cookie is good.
    if (!owner || (account && *account != *owner)) return std::nullopt;
    account = owner;
  }
  // Still empty when the request carried no ssic at all.
  return account;
}

Reply Portal::KeepAlive(const Request& request) {
  std::optional<std::string> name = CookieAccount(request);
  // The cookie may name an account that the table doesn't hold; that ends in the same 401 as a bad
  // cookie.
  std::optional<AccountRecord> account = name ? accounts_.Find(*name) : std::nullopt;
  if (!account) return Refusal(401, {"", "session", "session expired", "sign in again"});
  // Without a domains field, operator[] yields an empty string, and the answer then renews the
  // cookie but carries no credentials.
  return Welcome(*account, portal::FormFields(request.body)["domains"]);
}

Reply Portal::Picture(const Request&) {
  const std::string id = portal::RandomHex(8);
  const std::string code = state_.IssueCode(PortalState::kPicture, id, 4);
  // The picture is the eight-byte PNG signature followed by the code's four digits as text, with
  // no image data, so the code can be read from the ninth byte on.
  const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + code;
  return Results(200, "<pic-certificate id=\"" + id + "\" pic=\"" + Base64Encode(picture) + "\"/>");
}

Reply Portal::Sms(const Request& request) {
  std::map<std::string, std::string> form = portal::FormFields(request.body);
  const std::string mobile = form["MobileNo"];
  // These errors travel in a document with status-code 200; the client finds the actual code in
  // the error element.
  auto error = [](int code, const char* message) {
    return Results(200, "<error code=\"" + std::to_string(code) + "\" user-msg=\"" + message + "\"/>");
  };
  // A missing field reads as empty and fails the length test. The number is checked before the
  // picture code, so a mistyped number doesn't use the code up.
  if (mobile.size() != 11 || mobile.find_first_not_of("0123456789") != std::string::npos) {
    return error(400, "mobile number invalid");
  }
  if (!state_.TakeCode(PortalState::kPicture, form["PicCertSessionId"], form["PicCertCode"])) {
    return error(412, "picture code wrong");
  }
  // The code is only stored; it can be read through the code hook with kind sms and the mobile
  // number as key.
  state_.IssueCode(PortalState::kSms, mobile, 6);
  return portal::XmlDocument("", "text/plain");
}

Reply Portal::DynamicPassword(const Request& request) {
  const std::string account = portal::XmlChildText(request.body, "account");
  if (account.empty()) return AccountReply(9101, "<desc>account missing</desc>");
  // The account is not looked up, so any non-empty name gets a code, which replaces its previous
  // one.
  state_.IssueCode(PortalState::kDynamic, account, 6);
  return AccountReply(0, "<desc>sent</desc>");
}

Reply Portal::CodeHook(const Request& request) {
  // Code only reads, so asking the hook doesn't use the code up. A code never issued and one
  // already taken both read as empty and give 404.
  const std::string code = state_.Code(request.Param("kind"), request.Param("key"));
  if (code.empty()) return StatusReply(404);
  return portal::XmlDocument(code, "text/plain");
}

Reply Portal::SetTokenHook(const Request& request) {
  // An UPDATE that matches no row still succeeds, so without this lookup an unknown account would
  // be answered with 204.
  if (!accounts_.Find(request.Param("account"))) return StatusReply(404);
  const int rc = store_.Exec("UPDATE account SET token = ? WHERE account = ?",
                             {request.Param("token"), request.Param("account")});
  return StatusReply(rc == 0 ? 204 : 500);
}

// A sign-in on the service's web pages: the account gets a fresh service token, and the
// answer is the log-in text such a page hands to the client.
Reply Portal::WebLoginHook(const Request& request) {
  const std::optional<AccountRecord> account = accounts_.Find(request.Param("account"));
  if (!account) return StatusReply(404);
  const std::string token = portal::RandomHex(16);
  // The token is stored before it is handed out, so the answer never carries one that failed to be
  // saved. It overwrites the account's former token.
  if (store_.Exec("UPDATE account SET token = ? WHERE account = ?", {token, account->account}) != 0)
    return StatusReply(500);
  return portal::XmlDocument("<xml><login><account>" + account->account + "</account><token>" + token +
                                 "</token><userid>" + account->userId + "</userid></login></xml>",
                             "text/xml");
}

}  // namespace

void InstallPortal(FamilyContext& context) {
  PortalState::AddSchema(context.store);
  // The handlers' copies of this pointer keep the object alive after the function returns; the
  // context's store and account table must outlive them.
  auto portal = std::make_shared<Portal>(context);
  Registry& r = context.registry;
  r.AddRoute("GET", kSignInPath, [portal](const Request& q) { return portal->SignIn(q); });
  r.AddRoute("POST", kSignInPath, [portal](const Request& q) { return portal->KeepAlive(q); });
  r.AddRoute("GET", R"(/nav/GetPicCodeV4\.aspx)", [portal](const Request& q) { return portal->Picture(q); });
  r.AddRoute("POST", R"(/nav/SendSmsPwd\.aspx)", [portal](const Request& q) { return portal->Sms(q); });
  r.AddRoute("GET", R"(/SSIPortal/TC\.htm)", [](const Request&) { return portal::XmlDocument("ok", "text/html"); });
  r.AddRoute("POST", R"(/fernix/getDyncPasswd\.do)", [portal](const Request& q) { return portal->DynamicPassword(q); });
  r.AddTestHook("GET", "code", [portal](const Request& q) { return portal->CodeHook(q); });
  r.AddTestHook("POST", "set-token", [portal](const Request& q) { return portal->SetTokenHook(q); });
  r.AddTestHook("POST", "web-login", [portal](const Request& q) { return portal->WebLoginHook(q); });
}

}  // namespace emu
