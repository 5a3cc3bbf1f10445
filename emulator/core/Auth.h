#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/AccountTable.h"
#include "core/Request.h"

namespace emu {

enum class AuthForm {
  Service,  // Basic of "pc:" + account + ":" + token: the service classes
  Upload,   // Basic of account + ":" + token: upload data
};

struct Credentials {
  AuthForm form = AuthForm::Service;
  std::string account;
  std::string token;
};

struct Session {
  AuthForm form = AuthForm::Service;
  AccountRecord account;
};

// Reads an Authorization value ("Basic " + Base64, scheme without case); nullopt when it
// is not one of the two forms or the account is empty.
std::optional<Credentials> ParseAuthorization(std::string_view value);

// The signed-in account of the request when its Authorization names an account and that
// account's current token, in either form; nullopt otherwise.
std::optional<Session> Authenticate(const Request& request, AccountTable& accounts);

}  // namespace emu
