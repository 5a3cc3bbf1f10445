#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ReplyForms.h"
#include "core/Seed.h"
#include "core/ServicePaths.h"
#include "families/AasSessions.h"
#include "families/AccountWire.h"
#include "families/AasFamilies.h"
#include "families/Families.h"
#include "families/LoginCrypto.h"
#include "families/PortalState.h"

namespace emu {

namespace {

// What a scripted log-in reply is: a plain account reply with a code, an encrypted reply
// with a code, an encrypted success without token, bytes that decrypt to nothing, or no
// body at all.
struct Scripted {
  std::string road;  // "http", "https" or "any"
  std::string kind;  // "plain", "encrypted", "notoken", "garbage", "empty"
  int code = 0;
  std::string payload;
  int count = 1;
};

// A checked log-in: the account and the credential its reply is encrypted for (HTTPS road).
struct Checked {
  int code = 0;
  std::string account;
  std::string credential;
  std::string pintype;
};

class ThirdLoginServer {
 public:
  ThirdLoginServer(FamilyContext& context, std::shared_ptr<AasSessions> sessions)
      : accounts_(context.accounts), addresses_(context.addresses), sessions_(std::move(sessions)),
        portal_(context.store) {
    crypto_.Load(LoginPkiDir());
  }

  Reply Serve(const Request& request);
  Reply Script(const Request& request);
  Reply LastBody() const;

 private:
  Reply ServeHttp(const Request& request);
  Reply ServeHttps(const Request& request);
  std::optional<Scripted> TakeScript(const std::string& road, bool encrypted);
  Checked Check(const XmlBody& body);
  std::string Document(const Checked& checked, int code, bool withToken);
  Reply Answer(const Checked& checked, int code, bool withToken, const std::string& sessionKey);

  AccountTable& accounts_;
  const EmulatorAddresses& addresses_;
  std::shared_ptr<AasSessions> sessions_;
  PortalState portal_;  // the dynamic passwords getDyncPasswd.do sent
  LoginCrypto crypto_;
  mutable std::mutex lock_;  // guards script_ and lastBody_
  std::deque<Scripted> script_;
  std::string lastBody_;  // the last log-in body of the HTTP road, decrypted
};

bool EncryptedKind(const std::string& kind) { return kind == "encrypted" || kind == "notoken"; }

// The address table points at the emulator's HTTPS server on either road, each address
// with its scheme. It names only what the client home names the same way (the other
// entries stay empty, so the client keeps its configured values): the service base and the
// web pages.
std::string ServerInfo(const std::string& httpsBase) {
  return "<serverinfo>" + Element("rifurl", httpsBase + kServiceBasePath) +
         Element("portalurl", httpsBase + "/portal") + Element("idvaulturl", httpsBase + "/idvault") +
         "</serverinfo>";
}

Reply TextReply(std::string body) {
  Reply reply;
  reply.contentType = "text/plain";
  reply.body = std::move(body);
  return reply;
}

Reply Unencrypted(const Scripted& script) {
  if (script.kind == "plain") return AccountReply(script.code, script.payload);
  if (script.kind == "garbage") return BytesReply(200, "this is no cipher text");
  return BytesReply(200, {});
}

Reply ThirdLoginServer::Serve(const Request& request) {
  if (std::optional<Scripted> script = TakeScript(request.scheme, false)) return Unencrypted(*script);
  return request.scheme == "https" ? ServeHttps(request) : ServeHttp(request);
}

// The session key travels encrypted to the server certificate; a key or validity start that
// does not fit the server's certificate asks the client to fetch it again (9103, 9104).
Reply ThirdLoginServer::ServeHttp(const Request& request) {
  std::string key;
  if (!crypto_.DecryptSessionKey(request.Header("x-SKey"), &key)) return AccountReply(9104);
  if (request.Header("x-CertNotBefore") != crypto_.NotBefore()) return AccountReply(9103);
  std::string plain;
  XmlBody body;
  if (!LoginCrypto::DecryptBody(key, request.body, &plain) || !body.Load(plain)) return AccountReply(9104);
  {
    std::lock_guard<std::mutex> guard(lock_);
    lastBody_ = plain;
  }
  Checked checked = Check(body);
  if (std::optional<Scripted> script = TakeScript("http", true)) {
    return Answer(checked, script->code, script->kind == "encrypted", key);
  }
  if (checked.code != 0) return AccountReply(checked.code);
  return Answer(checked, 0, true, key);
}

Reply ThirdLoginServer::ServeHttps(const Request& request) {
  XmlBody body;
  if (!body.Load(request.body)) return AccountReply(9104);
  Checked checked = Check(body);
  if (std::optional<Scripted> script = TakeScript("https", true)) {
    return Answer(checked, script->code, script->kind == "encrypted", {});
  }
  if (checked.code != 0) return AccountReply(checked.code);
  return Answer(checked, 0, true, {});
}

Checked ThirdLoginServer::Check(const XmlBody& body) {
  Checked checked{0, body.Child("msisdn"), {}, body.Child("pintype")};
  std::optional<AccountRecord> record = accounts_.Find(checked.account);
  if (!record) return {200050401, checked.account, {}, checked.pintype};
  if (checked.pintype == "0" || checked.pintype == "9") {
    checked.credential = body.Child("secinfo");
    if (checked.credential != LoginDigest(record->password)) checked.code = 9432;
    return checked;
  }
  checked.credential = body.Child("dycpwd");
  if (!portal_.TakeCode(PortalState::kDynamic, checked.account, checked.credential)) checked.code = 9439;
  return checked;
}

std::string ThirdLoginServer::Document(const Checked& checked, int code, bool withToken) {
  std::optional<AasSession> session = code == 0 && withToken ? sessions_->Start(checked.account) : std::nullopt;
  std::optional<AccountRecord> record = accounts_.Find(checked.account);
  const std::string userId = record ? record->userId : std::string();
  std::string doc = "<root>" + Element("return", std::to_string(code));
  if (session) doc += Element("token", session->token);
  doc += Element("userid", userId) + Element("loginid", session ? session->loginId : "") +
         Element("heartime", "300") + Element("expiretime", "7200") + Element("deviceid", "PC-" + userId) +
         Element("account", checked.account) + Element("provCode", "100");
  doc += "<userExtInfo>" + Element("tmpTicket", session ? session->tmpTicket : "") + Element("gateID", DisplayNameOf(checked.account)) +
         Element("accessToken", session ? session->accessToken : "") + Element("isFirstReg", "0") +
         Element("isRegWeibo", "0") + "</userExtInfo>";
  return doc + ServerInfo(addresses_.HttpsBase()) + Element("srvInfoVer", "1") + "</root>";
}

// The reply under the session key (HTTP road) or the key the credential derives (HTTPS).
Reply ThirdLoginServer::Answer(const Checked& checked, int code, bool withToken, const std::string& sessionKey) {
  const std::string doc = Document(checked, code, withToken);
  if (sessionKey.empty()) return TextReply(EncryptZeroFilledHex(HttpsReplyKey(checked.credential, checked.pintype), doc));
  std::string cipher;
  LoginCrypto::EncryptBody(sessionKey, doc, &cipher);
  return BytesReply(200, cipher);
}

std::optional<Scripted> ThirdLoginServer::TakeScript(const std::string& road, bool encrypted) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto it = script_.begin(); it != script_.end(); ++it) {
    if ((it->road != road && it->road != "any") || EncryptedKind(it->kind) != encrypted) continue;
    Scripted taken = *it;
    if (--it->count <= 0) script_.erase(it);
    return taken;
  }
  return std::nullopt;
}

// POST /__admin/hooks/aas-login-script?road=R&kind=K&return=N&count=C, the body a payload
// for plain replies; without parameters the script is emptied.
Reply ThirdLoginServer::Script(const Request& request) {
  std::lock_guard<std::mutex> guard(lock_);
  if (request.params.empty()) {
    script_.clear();
    return StatusReply(204);
  }
  Scripted entry{request.Param("road"), request.Param("kind"), std::atoi(request.Param("return").c_str()),
                 request.body, std::atoi(request.Param("count").c_str())};
  if (entry.road.empty()) entry.road = "any";
  if (entry.count <= 0) entry.count = 1;
  script_.push_back(entry);
  return StatusReply(204);
}

// GET /__admin/hooks/aas-login-body: the last log-in body of the HTTP road as the server
// decrypted it; 404 before the first.
Reply ThirdLoginServer::LastBody() const {
  std::lock_guard<std::mutex> guard(lock_);
  if (lastBody_.empty()) return StatusReply(404);
  return TextReply(lastBody_);
}

}  // namespace

void InstallThirdLogin(FamilyContext& context, std::shared_ptr<AasSessions> sessions) {
  auto server = std::make_shared<ThirdLoginServer>(context, std::move(sessions));
  context.registry.AddRoute("POST", R"(/fernix/thirdlogin\.do)", [server](const Request& r) { return server->Serve(r); });
  context.registry.AddTestHook("POST", "aas-login-script", [server](const Request& r) { return server->Script(r); });
  context.registry.AddTestHook("GET", "aas-login-body", [server](const Request&) { return server->LastBody(); });
}

}  // namespace emu
