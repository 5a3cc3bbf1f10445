/*
 * Answers the application-lock operations of signed-in accounts. Each request passes through
 * Handle, which authenticates it, parses the body and then calls the operation chosen at
 * registration. Password digest, failure count and open lock session are kept per account in the
 * shared AasSessions. Login issues a session id that the client sends back in x-app-sessionid, and
 * SessionOpen compares it for LoginStatus and for replacing an existing password.
 */
#include <memory>
#include <optional>
#include <string>

#include "core/Auth.h"
#include "core/ReplyForms.h"
#include "core/ServicePaths.h"
#include "families/AasSessions.h"
#include "families/AccountWire.h"
#include "families/AasFamilies.h"
#include "families/DiskCodes.h"
#include "families/Families.h"

namespace emu {

namespace {

constexpr int kWrongPassword = 9432;
constexpr int kNoPassword = 9433;

// The application lock of "/devapp/ISafe": requests carry Basic account:token; the lock
// password arrives as its upper-case SHA-256 hexadecimal digest.
class SafeBox {
 public:
  SafeBox(AccountTable& accounts, std::shared_ptr<AasSessions> sessions)
      : accounts_(accounts), sessions_(std::move(sessions)) {}

  Reply Handle(const Request& request, Reply (SafeBox::*operation)(const std::string&, const Request&, const XmlBody&));

  Reply Login(const std::string& account, const Request& request, const XmlBody& body);
  Reply Logout(const std::string& account, const Request& request, const XmlBody& body);
  Reply SetPassword(const std::string& account, const Request& request, const XmlBody& body);
  Reply GetPassword(const std::string& account, const Request& request, const XmlBody& body);
  Reply LoginStatus(const std::string& account, const Request& request, const XmlBody& body);

 private:
  bool SessionOpen(const std::string& account, const Request& request);

  AccountTable& accounts_;
  std::shared_ptr<AasSessions> sessions_;
};

// The meaning depends on the operation: 1 is an open lock session for Login and LoginStatus, but
// an existing password for GetPassword.
std::string Status(int status) { return Element("status", std::to_string(status)); }

Reply SafeBox::Handle(const Request& request,
                      Reply (SafeBox::*operation)(const std::string&, const Request&, const XmlBody&)) {
  std::optional<Session> session = Authenticate(request, accounts_);
  XmlBody body;
  // An unreadable body gets the same answer as a missing session, so the operations can rely on
  // both being present.
  if (!session || !body.Load(request.body)) return ServiceReply(disk::kNotSignedIn, Status(0));
  return (this->*operation)(session->account.account, request, body);
}

bool SafeBox::SessionOpen(const std::string& account, const Request& request) {
  const std::string open = sessions_->LockSession(account);
  // The check for empty is needed because an empty header value would otherwise match an account
  // with no open session.
  return !open.empty() && request.Header("x-app-sessionid") == open;
}

Reply SafeBox::Login(const std::string& account, const Request&, const XmlBody& body) {
  const std::string stored = sessions_->LockPassword(account);
  if (stored.empty()) return ServiceReply(kNoPassword, Status(0));
  // Compared exactly with the text SetPassword stored, so both digests must use the same letter
  // case.
  if (stored != body.Child("pwd")) {
    const int failures = sessions_->LockFailures(account) + 1;
    // A wrong password also clears the open session. After two earlier failures the reply carries
    // pwdValFailNum 3.
    sessions_->SetLockState(account, failures, {});
    return ServiceReply(kWrongPassword, Status(0) + Element("pwdValFailNum", std::to_string(failures)));
  }
  const std::string id = RandomText(20);
  // Success resets the count and replaces any earlier session id, which then no longer matches.
  sessions_->SetLockState(account, 0, id);
  return ServiceReply(0, Status(1) + Element("pwdValFailNum", "0") + Element("appSessionID", id));
}

Reply SafeBox::Logout(const std::string& account, const Request&, const XmlBody&) {
  // Passes the current count back in, so logging out does not reset the failures.
  sessions_->SetLockState(account, sessions_->LockFailures(account), {});
  return ServiceReply(0, Status(0));
}

Reply SafeBox::SetPassword(const std::string& account, const Request& request, const XmlBody& body) {
  const bool hasPassword = !sessions_->LockPassword(account).empty();
  // The first password needs no lock session; replacing one does.
  if (hasPassword && !SessionOpen(account, request)) return ServiceReply(disk::kNotSignedIn, Status(0));
  sessions_->SetLockPassword(account, body.Child("newPwd"));
  return ServiceReply(0, Status(1));
}

Reply SafeBox::GetPassword(const std::string& account, const Request&, const XmlBody&) {
  return ServiceReply(0, Status(sessions_->LockPassword(account).empty() ? 0 : 1));
}

Reply SafeBox::LoginStatus(const std::string& account, const Request& request, const XmlBody&) {
  return ServiceReply(0, Status(SessionOpen(account, request) ? 1 : 0));
}

}  // namespace

void InstallSafeBox(FamilyContext& context, std::shared_ptr<AasSessions> sessions) {
  auto box = std::make_shared<SafeBox>(context.accounts, std::move(sessions));
  const std::string path = std::string(kServiceBasePath) + "/devapp/ISafe";
  using Op = Reply (SafeBox::*)(const std::string&, const Request&, const XmlBody&);
  for (const auto& [root, op] : {std::pair<const char*, Op>{"appLogin", &SafeBox::Login},
                                 {"appLogout", &SafeBox::Logout},
                                 {"setAppPwd", &SafeBox::SetPassword},
                                 {"getAppPwd", &SafeBox::GetPassword},
                                 {"getAppLoginStatus", &SafeBox::LoginStatus}}) {
    // The operation is copied into the lambda because the table it comes from ends with the loop.
    context.registry.AddXmlOperation(path, root, [box, op = op](const Request& r) { return box->Handle(r, op); });
  }
}

}  // namespace emu
