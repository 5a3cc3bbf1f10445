#pragma once

#include <string>

// Settings of the account class in section "SDK" of sdkconfig.ini that are not members of
// the configuration record, each with its shipped default. Read at each use.
class AasSettings {
 public:
  AasSettings() = delete;

  // "AllowPlainHttp" (default 0): 1 lets requests that carry a token or a password use the
  // plain-HTTP addresses of the configuration.
  static bool PlainHttpAllowed();
  // "PlainLoginKeyText": the text that, after the password digest, derives the plain
  // log-in reply's key.
  static std::wstring PlainLoginKeyText();
  // "LoginDigestDomain": the domain that prefixes the password in the encrypted log-in's
  // digest; the account server computes the digest with the same one.
  static std::wstring LoginDigestDomain();

 private:
  static std::wstring Text(const wchar_t* key, const wchar_t* fallback);
};
