/*
 * Turns an Authorization header into a signed-in session. The value is stripped of its scheme,
 * Base64-decoded and split into form, account and token, and the account table then confirms the
 * pair. A failure at any step gives nullopt without a reason.
 */
#include "core/Auth.h"

#include <strings.h>

#include "core/Base64.h"

namespace emu {

namespace {

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::string> BasicPayload(std::string_view value) {
  value = TrimSpace(value);
  // Six characters are "Basic" and its separator, so the length test also makes value[5] valid.
  if (value.size() < 6 || ::strncasecmp(value.data(), "Basic", 5) != 0) return std::nullopt;
  if (value[5] != ' ' && value[5] != '\t') return std::nullopt;
  return Base64Decode(TrimSpace(value.substr(6)));
}

}  // namespace

std::optional<Credentials> ParseAuthorization(std::string_view value) {
  std::optional<std::string> payload = BasicPayload(value);
  if (!payload) return std::nullopt;
  std::string_view text = *payload;
  Credentials credentials;
  credentials.form = text.starts_with("pc:") ? AuthForm::Service : AuthForm::Upload;
  if (credentials.form == AuthForm::Service) text.remove_prefix(3);
  // The first colon splits, so a token may contain colons. "pc:user7:k9" gives Service, user7 and
  // k9; "user7:k9" gives the same pair as Upload.
  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  credentials.account = text.substr(0, colon);
  credentials.token = text.substr(colon + 1);
  return credentials;
}

std::optional<Session> Authenticate(const Request& request, AccountTable& accounts) {
  std::optional<Credentials> credentials = ParseAuthorization(request.Header("Authorization"));
  if (!credentials) return std::nullopt;
  // An empty token passes the parser, and FindByToken is what refuses it.
  std::optional<AccountRecord> record = accounts.FindByToken(credentials->account, credentials->token);
  if (!record) return std::nullopt;
  return Session{credentials->form, *record};
}

}  // namespace emu
