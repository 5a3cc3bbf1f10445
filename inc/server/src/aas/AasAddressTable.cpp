/*
 * Keeps the server addresses of a log-in reply in two ini files and fills gaps in the reply from
 * them. UpdateConfig on the table hands addresses with their entry names to the second
 * UpdateConfig, which loads the stored value for an empty address and otherwise picks http or
 * https, checks the text and writes it under the entry name plus _HTTP or _HTTPS. The ini files
 * are the lasting state, so a path missing from a new address is recovered from the value about to
 * be overwritten.
 */
#include <cwctype>

#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasSettings.h"
#include "server/src/aas/AccountXml.h"
#include "server/src/log/Log.h"

namespace {

struct Entry {
  const wchar_t* name;
  std::wstring tagServerinfo::*field;
};

constexpr Entry kSdkEntries[] = {
    {L"OSE", &tagServerinfo::strRifurl},         {L"IMP_XMPP", &tagServerinfo::strXmppaddr},
    {L"IMP_BOSH", &tagServerinfo::strBoshurl},   {L"MARKET", &tagServerinfo::strMarketurl},
    {L"REPORT", &tagServerinfo::strFburl},       {L"ORVANE", &tagServerinfo::strBrztxlurl},
    {L"CHATRA", &tagServerinfo::strChxcaptchaurl}, {L"EDIT", &tagServerinfo::strEditurl},
    {L"PLAY", &tagServerinfo::strMediaurl},      {L"CAL", &tagServerinfo::strCalURL}};

constexpr const wchar_t* kPortalEntries[] = {L"PORTAL",     L"SHARE",       L"HELP",   L"SEARCH",     L"OUTLOINK",
                                             L"WEBRECYCLE", L"WEBTIMELINE", L"STRONG", L"FREEENLARGE"};

constexpr const wchar_t* kIdvaultEntries[] = {L"USERMSG", L"USERMSGHEADER", L"FINDPSW", L"CREATEUSER"};

// Entries whose address the configuration record reads back (section "SDK"), and whether
// the library sends their requests, which carry the token, over plain HTTP.
enum class PlainHttp { Used, BySetting, Never };

struct ReadBack {
  const wchar_t* name;
  bool httpsKey;  // the record reads name + "_HTTPS" as well as name + "_HTTP"
  PlainHttp plain;
};

constexpr ReadBack kReadBack[] = {
    {L"OSE", true, PlainHttp::BySetting}, {L"MARKET", false, PlainHttp::Used}, {L"REPORT", false, PlainHttp::Never},
    {L"ORVANE", false, PlainHttp::Used},  {L"CHATRA", false, PlainHttp::Used}, {L"CAL", false, PlainHttp::Used}};

constexpr std::size_t kOldValueMax = 254;
constexpr std::size_t kStoredValueMax = 1023;

std::wstring ConfigFile(bool toSdk) {
  return plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), toSdk ? "sdkconfig.ini" : "Config.ini"));
}

const wchar_t* Section(bool toSdk) { return toSdk ? L"SDK" : L"VRX"; }

// Cuts the value at max characters: 254 for the old value, of which only the path is wanted, 1023
// for an address given back to the caller.
std::wstring Read(bool toSdk, const std::wstring& key, std::size_t max) {
  std::wstring value = plat::IniGetString(ConfigFile(toSdk), Section(toSdk), key);
  if (value.size() > max) value.resize(max);
  return value;
}

// Ignores case, and both texts must end together: "http" against "https" stops after four
// characters and fails because b still has an "s".
bool SameText(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return i == a.size() && b[i] == L'\0';
}

// An address from the server becomes a configured URL: printable ASCII without blanks or
// characters that have no place in one.
bool UsableAddress(const std::wstring& address) {
  for (wchar_t c : address) {
    if (c <= 0x20 || c >= 0x7F || c == L'"' || c == L'<' || c == L'>' || c == L'\\' || c == L'`') return false;
  }
  return true;
}

// Chooses the scheme for an address that names a port but no scheme; 1 is http, 0 is https. Port
// 80 gives http whatever the entry, 19999 does so for OSE, and the two IMP entries are http on any
// port; MARKET on 8443 gives 0.
int PortScheme(const std::wstring& entry, int port) {
  int http = 0;
  if (entry == L"OSE" && (port == 19999 || port == 80)) http = 1;
  if (entry == L"IMP_XMPP" || entry == L"IMP_BOSH") http = 1;
  if (port == 80) http = 1;
  return http;
}

// Why an address written under its key will never be used, or null: a key the record does
// not read, or plain HTTP for requests that go only over HTTPS.
const wchar_t* UnusedBecause(const std::wstring& entry, bool http) {
  for (const ReadBack& use : kReadBack) {
    if (entry != use.name) continue;
    if (!http && !use.httpsKey) return L"the configuration reads only its _HTTP key";
    if (http && use.plain == PlainHttp::Never) return L"its requests go over HTTPS only";
    if (http && use.plain == PlainHttp::BySetting && !AasSettings::PlainHttpAllowed())
      return L"plain HTTP is not used while AllowPlainHttp is 0";
    return nullptr;
  }
  return nullptr;
}

}  // namespace

void CAas::UpdateConfig(tagServerinfo& table) {
  for (const Entry& entry : kSdkEntries) UpdateConfig(table.*entry.field, entry.name, true, false);
  // The names of this group share one address, stored as received under each of them; an empty
  // address leaves the group's stored values alone.
  if (!table.strPortalurl.empty()) {
    for (const wchar_t* name : kPortalEntries) UpdateConfig(table.strPortalurl, name, false, true);
  }
  if (!table.strIdvaulturl.empty()) {
    for (const wchar_t* name : kIdvaultEntries) UpdateConfig(table.strIdvaulturl, name, false, true);
  }
}

void CAas::UpdateConfig(std::wstring& address, std::wstring entry, bool toSdk, bool forceHttp) {
  if (entry.empty()) return;
  if (address.empty()) return GetConfig(address, entry, toSdk);
  bool hasScheme = true;
  // With forceHttp set, IsHttp is not called and hasScheme stays true, so WriteConfigFile adds no
  // scheme.
  const bool http = forceHttp || IsHttp(address, entry, hasScheme) == 1;
  const std::wstring key = entry + (http ? L"_HTTP" : L"_HTTPS");
  if (!UsableAddress(address) || WriteConfigFile(address, key, toSdk, hasScheme, http) == 0) {
    QS_LOG(LOG_INFO, "CAas::UpdateConfig", L"写入域失败");
    return;
  }
  if (const wchar_t* reason = toSdk ? UnusedBecause(entry, http) : nullptr)
    QS_LOG(LOG_WARN, "CAas::UpdateConfig", L"%s=%s is not used: %s", key.c_str(), address.c_str(), reason);
}

int CAas::IsHttp(const std::wstring& address, const std::wstring& entry, bool& hasScheme) {
  if (address.empty()) return 0;
  const std::size_t colon = address.find(L':');
  const std::wstring scheme = colon == std::wstring::npos ? std::wstring() : address.substr(0, colon);
  if (SameText(scheme, L"http") || SameText(scheme, L"https")) {
    hasScheme = true;
    return SameText(scheme, L"http") ? 1 : 0;
  }
  hasScheme = false;
  // Only the first item of a comma-separated list counts, and no port means http. For OSE,
  // "host:19999,b" yields port 19999 and so 1.
  const std::wstring host = address.substr(0, address.find(L','));
  const std::size_t portColon = host.find(L':');
  if (portColon == std::wstring::npos) return 1;
  return PortScheme(entry, LeadingInt(host.substr(portColon + 1)));
}

std::wstring CAas::GetHTTP(const std::wstring& address) {
  const std::size_t first = address.find(L'/');
  if (first == std::wstring::npos || first + 2 > address.size()) return {};
  const std::wstring rest = address.substr(first + 2);
  const std::size_t slash = rest.find(L'/');
  if (slash == std::wstring::npos || slash == 0) return {};
  return rest.substr(slash);
}

int CAas::WriteConfigFile(const std::wstring& address, const std::wstring& key, bool toSdk, bool hasScheme,
                          bool http) {
  if (address.empty() && key.empty()) return 0;
  const std::wstring host = address.substr(0, address.find(L','));
  const std::wstring oldPath = GetHTTP(Read(toSdk, key, kOldValueMax));
  const std::wstring scheme = hasScheme ? L"" : (http ? L"http://" : L"https://");
  const std::wstring text = scheme + host + (GetHTTP(address).empty() ? oldPath : std::wstring());
  return plat::IniSetString(ConfigFile(toSdk), Section(toSdk), key, text) ? 1 : 0;
}

void CAas::GetConfig(std::wstring& value, std::wstring entry, bool toSdk) {
  // The _HTTP key wins when both are set; value becomes empty when neither is.
  value = Read(toSdk, entry + L"_HTTP", kStoredValueMax);
  if (value.empty()) value = Read(toSdk, entry + L"_HTTPS", kStoredValueMax);
}

// Returns 0 when nothing was stored; an empty version keeps the stored one.
int CAas::UpdateSrvInfoVer(const std::wstring& version) {
  if (version.empty()) return 0;
  return plat::IniSetString(ConfigFile(true), L"SDK", L"SrvInfoVer", version) ? 1 : 0;
}
