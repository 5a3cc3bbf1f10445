#pragma once

#include <optional>
#include <string>

#include "core/Store.h"

namespace emu {

// What the portal hands out and later checks, kept in the store (tables of family
// "portal"): verify codes by kind and key, the credentials of sign-ins by domain, the
// keep-alive cookies and the failed sign-ins per account. A thin view of the store, so any
// number of objects over one store share the state; thread-safe through the store.
class PortalState {
 public:
  static constexpr char kFamily[] = "portal";

  // Kinds of verify codes.
  static constexpr char kPicture[] = "pic";      // key: picture id
  static constexpr char kSms[] = "sms";          // key: mobile number
  static constexpr char kDynamic[] = "dync";     // key: account (dynamic password)
  static constexpr char kCentre[] = "centre";    // key: account (account-centre code)

  explicit PortalState(Store& store) : store_(store) {}

  // Registers the tables; once, before Store::Migrate.
  static void AddSchema(Store& store);

  // A fresh code of `length` digits replaces the kind's code for the key.
  std::string IssueCode(const std::string& kind, const std::string& key, std::size_t length);
  // The code for the key; empty when none was issued.
  std::string Code(const std::string& kind, const std::string& key);
  // True when code is the key's code, which is then used up.
  bool TakeCode(const std::string& kind, const std::string& key, const std::string& code);

  std::string IssueCredential(const std::string& account, const std::string& domain);
  // The account a credential was issued to, when it was issued for that domain (any
  // domain when domain is empty).
  std::optional<std::string> CredentialAccount(const std::string& credential, const std::string& domain = {});

  std::string IssueCookie(const std::string& account);
  std::optional<std::string> CookieAccount(const std::string& ssic);

  int Failures(const std::string& account);
  void AddFailure(const std::string& account);
  void ClearFailures(const std::string& account);

 private:
  std::optional<std::string> FirstText(const std::string& sql, const std::vector<SqlValue>& params);

  Store& store_;
};

}  // namespace emu
