#include "server/src/log/LogMask.h"

#include <array>
#include <optional>

namespace {

constexpr std::array<std::string_view, 4> kCredentialHeaders = {"authorization", "x-skey", "cookie", "x-wsse"};
// Query parameters whose values are secrets: password digests, tokens, tickets, one-time
// codes, cookies and signatures.
constexpr std::array<std::string_view, 18> kSecretParameters = {
    "v4digest", "password", "pwd",  "passpwd", "dycpwd", "st",  "token",  "auth_token", "access_token",
    "credential", "ticket", "code", "pic",     "ssic",   "sid", "sig", "secret",     "sessionid"};
constexpr std::string_view kMask = "********";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool NameAt(std::string_view text, std::size_t at, std::string_view lowerName) {
  if (text.size() - at < lowerName.size()) return false;
  for (std::size_t i = 0; i < lowerName.size(); ++i) {
    if (LowerAscii(text[at + i]) != lowerName[i]) return false;
  }
  return true;
}

// Where the value of a credential header named at text[at] starts (just after its ':').
std::optional<std::size_t> CredentialValueAt(std::string_view text, std::size_t at) {
  for (std::string_view name : kCredentialHeaders) {
    if (!NameAt(text, at, name)) continue;
    std::size_t colon = at + name.size();
    while (colon < text.size() && (text[colon] == ' ' || text[colon] == '\t')) ++colon;
    if (colon < text.size() && text[colon] == ':') return colon + 1;
  }
  return std::nullopt;
}

// Where the value of a secret query parameter starts when text[at] is the '?' or '&' before
// its name.
std::optional<std::size_t> SecretParameterAt(std::string_view text, std::size_t at) {
  if (text[at] != '?' && text[at] != '&') return std::nullopt;
  for (std::string_view name : kSecretParameters) {
    const std::size_t eq = at + 1 + name.size();
    if (NameAt(text, at + 1, name) && eq < text.size() && text[eq] == '=') return eq + 1;
  }
  return std::nullopt;
}

std::size_t ParameterEnd(std::string_view text, std::size_t from) {
  std::size_t end = text.find_first_of("&# \t\r\n]\"'<>", from);
  return end == std::string_view::npos ? text.size() : end;
}

std::size_t LineEnd(std::string_view text, std::size_t from) {
  std::size_t end = text.find_first_of("\r\n", from);
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

std::string MaskCredentials(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::optional<std::size_t> value = CredentialValueAt(text, i);
    std::optional<std::size_t> parameter = value ? std::nullopt : SecretParameterAt(text, i);
    if (!value && !parameter) {
      out += text[i++];
      continue;
    }
    const std::size_t start = value ? *value : *parameter;
    out.append(text.substr(i, start - i));
    out.append(kMask);
    i = value ? LineEnd(text, start) : ParameterEnd(text, start);
  }
  return out;
}
