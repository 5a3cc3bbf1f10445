// Registration and the user's rank:
//   POST /zireRevu/subsProxy             manageAccount, authorised by a WSSE user token: the
//                                        Token is a portal credential, Msisdn (when sent) its
//                                        account; reply manageAccountRet (retn 0, 2001 for a
//                                        refused token, 2002 for an unreadable body)
//   POST /mobile/create                  a new account from a form; JSON {"user_id": N} or
//                                        {"error_code": "...", "error_msg": "..."}
//   <service base>/devapp/oxel_BRZRank.IRank  getUsrRank of the signed-in account
//   POST /fernix/createUser.do           a new account with the dynamic password of its
//                                        number (return 9103 wrong password, 9104 exists)
//   POST /auth/getSession.xml            the micro-blog session: api_key, v, auth_token and
//                                        sig, the signature over the token as sent
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/Families.h"
#include "families/PortalState.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

using portal::XmlElement;
using portal::XmlText;

// Compared as a whole, so case, quotes and spacing must match exactly.
constexpr char kWsseAuthorization[] = "WSSE realm=\"SUBPROXY\",profile=\"UserToken\"";

// The fields of an "X-WSSE: UserToken k="v",k="v"" value, backslash escapes undone.
std::optional<std::map<std::string, std::string>> WsseFields(const std::string& header) {
  const std::string prefix = "UserToken ";
  if (header.rfind(prefix, 0) != 0) return std::nullopt;
  std::map<std::string, std::string> fields;
  // The loop has no step of its own; the last line of the body moves "at" behind the pair just
  // read.
  for (std::size_t at = prefix.size(); at < header.size();) {
    const std::size_t eq = header.find("=\"", at);
    if (eq == std::string::npos) return std::nullopt;
    std::string value;
    std::size_t i = eq + 2;
    for (; i < header.size() && header[i] != '"'; ++i) {
      // A backslash makes the next character part of the value, so an escaped quote does not end
      // it: Token="a\"b" gives a"b.
      if (header[i] == '\\' && i + 1 < header.size()) ++i;
      value += header[i];
    }
    // A value without its closing quote makes the whole header unreadable, not just that field.
    if (i >= header.size()) return std::nullopt;
    fields[header.substr(at, eq - at)] = value;
    // Skips the quote and one comma directly after it. A blank after the comma would become part
    // of the next key.
    at = i + 1 < header.size() && header[i + 1] == ',' ? i + 2 : i + 1;
  }
  return fields;
}

// Refusals and successes share this form; formnum and msisdn repeat what the request sent, and
// retn carries the result.
Reply ManageAccountRet(const std::string& formnum, int retn, const std::string& desc, const std::string& msisdn) {
  return portal::XmlDocument("<manageAccountRet>" + XmlElement("formnum", formnum) +
                             XmlElement("retn", std::to_string(retn)) + XmlElement("desc", desc) +
                             XmlElement("msisdn", msisdn) + "</manageAccountRet>");
}

Reply Json(const std::string& text) { return portal::XmlDocument(text, "application/json"); }

// The percent-encoding the client applies to the token: every byte but ASCII letters and
// digits as %XX.
std::string ClientEncoding(const std::string& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: std::isalnum is undefined for negative values, and the shifts below
  // index kDigits. For example "a/b+" becomes "a%2Fb%2B".
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      out += {'%', kDigits[c >> 4], kDigits[c & 15]};
    }
  }
  return out;
}

class Registration {
 public:
  explicit Registration(FamilyContext& context) : accounts_(context.accounts), portal_(context.store) {}

  Reply SubsProxy(const Request& request);
  Reply MobileCreate(const Request& request);
  Reply Rank(const Request& request);
  Reply CreateUser(const Request& request);
  Reply BlogSession(const Request& request);

 private:
  AccountTable& accounts_;
  PortalState portal_;
};

Reply Registration::SubsProxy(const Request& request) {
  const std::string formnum = portal::XmlChildText(request.body, "formnum");
  const std::string msisdn = portal::XmlChildText(request.body, "msisdn");
  std::optional<std::map<std::string, std::string>> wsse = WsseFields(request.Header("X-WSSE"));
  // A missing Token is looked up as an empty string, because operator[] adds the key.
  std::optional<std::string> owner = wsse ? portal_.CredentialAccount((*wsse)["Token"]) : std::nullopt;
  // Without a readable header this is true, which avoids touching the empty optional; the missing
  // owner then causes the refusal below.
  const bool msisdnMatches = !wsse || !wsse->count("Msisdn") || (*wsse)["Msisdn"] == owner.value_or("");
  // The order of the conditions matters: an unreadable header leaves owner empty, so evaluation
  // stops at !owner before *wsse is used for TokenType and Created.
  if (request.Header("Authorization") != kWsseAuthorization || !owner || !msisdnMatches ||
      (*wsse)["TokenType"].empty() || (*wsse)["Created"].empty()) {
    return ManageAccountRet(formnum, 2001, "WSSE check failed", msisdn);
  }
  // Checked after the token, so a request with both faults gets 2001.
  if (portal::XmlRootName(request.body) != "manageAccount") {
    return ManageAccountRet(formnum, 2002, "bad body", msisdn);
  }
  return ManageAccountRet(formnum, 0, "success", msisdn);
}

Reply Registration::MobileCreate(const Request& request) {
  std::map<std::string, std::string> form = portal::FormFields(request.body);
  auto error = [](const char* code, const char* message) {
    // Code and message go into the JSON unescaped, so pass literals without quotes or backslashes.
    return Json(std::string("{\"error_code\": \"") + code + "\", \"error_msg\": \"" + message + "\"}");
  };
  const std::string mobile = form["mobile"];
  if (form["app_key"] != kMobileCreateAppKey) return error("21301", "invalid app_key");
  // Exactly eleven ASCII digits; a leading "+" or a blank is refused.
  if (mobile.size() != 11 || mobile.find_first_not_of("0123456789") != std::string::npos) {
    return error("20003", "invalid mobile");
  }
  if (form["password"].empty()) return error("20004", "password missing");
  if (accounts_.Find(mobile)) return error("20005", "mobile registered");
  // The leading "3" gives nine digits without a leading zero, so the number in the reply reads the
  // same as the stored id. CreateUser starts its ids with "4", which keeps the two ranges apart.
  const std::string userId = "3" + portal::RandomDigits(8);
  accounts_.Add(mobile, form["password"], userId);
  return Json("{\"user_id\": " + std::to_string(std::stoll(userId)) + "}");
}

Reply Registration::Rank(const Request& request) {
  std::optional<Session> session = Authenticate(request, accounts_);
  if (!session) return ServiceReply(9101);
  if (session->account.account != portal::XmlChildText(request.body, "account")) {
    return ServiceReply(204009152);
  }
  // Rank follows from the user id alone: 312345678 gives exp 678, level 7 and nextExp 700, and a
  // remainder of 0 gives level 1 and nextExp 100. std::stoll throws on an id that does not start
  // with a number, so ids must be numeric.
  const int exp = static_cast<int>(std::stoll(session->account.userId) % 1000);
  const int level = exp / 100 + 1;
  return ServiceReply(0, XmlElement("exp", std::to_string(exp)) + XmlElement("level", std::to_string(level)) +
                             XmlElement("nextExp", std::to_string(level * 100)));
}

Reply Registration::CreateUser(const Request& request) {
  const std::string msisdn = portal::XmlChildText(request.body, "msisdn");
  // The dynamic password is checked before the account lookup, so a wrong one answers 9103 even
  // for a number that is already registered.
  if (!portal_.TakeCode(PortalState::kDynamic, msisdn, portal::XmlChildText(request.body, "dycpwd"))) {
    return AccountReply(9103, "<desc>wrong dynamic password</desc>");
  }
  if (accounts_.Find(msisdn)) return AccountReply(9104, "<desc>account exists</desc>");
  accounts_.Add(msisdn, portal::XmlChildText(request.body, "passPwd"), "4" + portal::RandomDigits(8));
  return AccountReply(0, "<desc>success</desc>");
}

Reply Registration::BlogSession(const Request& request) {
  std::map<std::string, std::string> form = portal::FormFields(request.body);
  const std::string token = ClientEncoding(form["auth_token"]);
  // The signed text joins the parameters in alphabetical order without separators and ends with
  // the secret: for token "a/b" and v "1" it holds "auth_token=a%2Fbv=1". FormFields has already
  // decoded the token, so it is encoded again to match what the client signed. A missing field
  // counts as empty.
  const std::string base = "api_key=" + form["api_key"] + "auth_token=" + token + "v=" + form["v"] + kWeiboAppSecret;
  auto error = [](const char* code, const char* message) {
    return portal::XmlDocument(std::string("<error_response><error_code>") + code + "</error_code><error_msg>" +
                               message + "</error_msg></error_response>");
  };
  if (form["api_key"] != kMobileCreateAppKey) return error("101", "invalid api_key");
  // Md5Hex gives upper-case digits, so the comparison ignores case to accept a lower-case
  // signature as well.
  if (!portal::SameText(form["sig"], portal::Md5Hex(base))) return error("104", "incorrect signature");
  // The lookup takes the decoded token; the encoded form serves the signature only.
  std::optional<std::string> owner = portal_.CredentialAccount(form["auth_token"]);
  if (!owner) return error("110", "invalid token");
  // Sixteen random bytes give a session_key of 32 hexadecimal digits. The uid is the account that
  // owns the token.
  return portal::XmlDocument("<session><session_key>" + portal::RandomHex(16) + "</session_key><uid>" +
                             XmlText(*owner) + "</uid></session>");
}

}  // namespace

void InstallRegister(FamilyContext& context) {
  // Each route's lambda holds a share of this object, which keeps it alive after this function
  // returns.
  auto registration = std::make_shared<Registration>(context);
  Registry& r = context.registry;
  r.AddRoute("POST", "/zireRevu/subsProxy", [registration](const Request& q) { return registration->SubsProxy(q); });
  r.AddRoute("POST", "/mobile/create", [registration](const Request& q) { return registration->MobileCreate(q); });
  r.AddXmlOperation(std::string(kServiceBasePath) + "/devapp/oxel_BRZRank.IRank", "getUsrRank",
                    [registration](const Request& q) { return registration->Rank(q); });
  // Route paths are patterns, so the dot is escaped to match only a dot.
  r.AddRoute("POST", R"(/fernix/createUser\.do)",
             [registration](const Request& q) { return registration->CreateUser(q); });
  r.AddRoute("POST", R"(/auth/getSession\.xml)",
             [registration](const Request& q) { return registration->BlogSession(q); });
}

}  // namespace emu
