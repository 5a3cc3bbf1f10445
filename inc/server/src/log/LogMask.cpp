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

// The characters a secret's name may start at: a credential header's first letter in either
// case, and the '?' or '&' before a query parameter.
constexpr std::array<bool, 256> kNameStarts = [] {
  std::array<bool, 256> starts{};
  starts['?'] = starts['&'] = true;
  for (std::string_view name : kCredentialHeaders) {
    starts[static_cast<unsigned char>(name.front())] = true;
    starts[static_cast<unsigned char>(name.front() - 'a' + 'A')] = true;
  }
  return starts;
}();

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
  const char first = LowerAscii(text[at]);
  for (std::string_view name : kCredentialHeaders) {
    if (name.front() != first || !NameAt(text, at, name)) continue;
    std::size_t colon = at + name.size();
    while (colon < text.size() && (text[colon] == ' ' || text[colon] == '\t')) ++colon;
    if (colon < text.size() && text[colon] == ':') return colon + 1;
  }
  return std::nullopt;
}

// Where the value of a secret query parameter starts when text[at] is the '?' or '&' before
// its name.
std::optional<std::size_t> SecretParameterAt(std::string_view text, std::size_t at) {
  if ((text[at] != '?' && text[at] != '&') || at + 1 == text.size()) return std::nullopt;
  const char first = LowerAscii(text[at + 1]);
  for (std::string_view name : kSecretParameters) {
    const std::size_t eq = at + 1 + name.size();
    if (name.front() == first && NameAt(text, at + 1, name) && eq < text.size() && text[eq] == '=') return eq + 1;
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

// The text is copied in runs between the secrets found, each secret's value replaced.
void AppendMasked(std::string& out, std::string_view text) {
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!kNameStarts[static_cast<unsigned char>(text[i])]) {
      ++i;
      continue;
    }
    std::optional<std::size_t> value = CredentialValueAt(text, i);
    std::optional<std::size_t> parameter = value ? std::nullopt : SecretParameterAt(text, i);
    if (!value && !parameter) {
      ++i;
      continue;
    }
    const std::size_t start = value ? *value : *parameter;
    out.append(text.substr(copied, start - copied));
    out.append(kMask);
    i = copied = value ? LineEnd(text, start) : ParameterEnd(text, start);
  }
  out.append(text.substr(copied));
}

std::string MaskCredentials(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMasked(out, text);
  return out;
}
