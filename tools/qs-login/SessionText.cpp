/*
 * Formats a sign-in reply as text for the tool's output, sending both tokens through MaskedSecret
 * first.
 */
#include "SessionText.h"

#include "plat/Text.h"

std::string MaskedSecret(const std::wstring& secret) {
  if (secret.empty()) return "(none)";
  // The eight asterisks are fixed and only the count varies: a 12-character secret gives "********
  // (12 characters)".
  return "******** (" + std::to_string(secret.size()) + " characters)";
}

std::string SessionText(const ThirdPartyAasLoginRsp& rsp) {
  std::string text;
  // Captures text by reference, so the order of the calls is the order of the output.
  const auto line = [&text](const char* name, const std::string& value) { text += std::string(name) + ": " + value + "\n"; };
  line("account", plat::ToUtf8(rsp.strAccount));
  line("token", MaskedSecret(rsp.strToken));
  line("access token", MaskedSecret(rsp.strAccessToken));
  line("user id", plat::ToUtf8(rsp.strUserid));
  line("log-in id", plat::ToUtf8(rsp.strLoginid));
  line("device id", plat::ToUtf8(rsp.strDeviceid));
  line("expires in", plat::ToUtf8(rsp.strExpiretime));
  line("service address", plat::ToUtf8(rsp.serverInfo.strRifurl));
  line("address table version", plat::ToUtf8(rsp.strSrvInfoVer));
  return text;
}
