#pragma once

#include <string>
#include <vector>

#include "plat/http/HttpTypes.h"

namespace plat::http {

// Which request header fields carry credentials (names in lower case) and the check of the
// addresses a redirect may take them to; process-wide, set through HttpConfig. Held apart
// from SharedState so that setting it sets up nothing of curl's (it may be set while a
// library loads). Its lock is a leaf.
struct CredentialPolicy {
  std::vector<std::string> fields;
  RedirectCheck trusted = nullptr;

  // The policy in force, with Authorization, Proxy-Authorization and Cookie always listed.
  static CredentialPolicy Current();
  static void SetFields(std::vector<std::string> fields);
  static void SetCheck(RedirectCheck trusted);
};

}  // namespace plat::http
