/*
 * Fills the configuration record from the SDK section of an INI file, driven by tables that tie a
 * key to its default and to a member of the record. ReadConfigRecord goes through the text keys,
 * then the number keys, then the three keys whose names depend on the user type. The text and
 * number tables also yield the member lists handed out to callers, so a row added there is listed
 * without further work.
 */
#include "server/src/config/ConfigKeys.h"

#include <array>

#include "plat/Ini.h"

namespace {

using P = tagConfigParam;

// A row with a null key is skipped when reading; it is there so that its member still appears in
// ConfigTextMembers.
struct TextKey {
  const wchar_t* key;  // null: chosen by the user type
  const wchar_t* def;
  ConfigTextMember member;
};

struct IntKey {
  const wchar_t* key;
  int def;
  ConfigIntMember member;
};

// Shared default of OSE_HTTP and CAL_HTTP; a change here moves both.
constexpr wchar_t kOseHttp[] = L"http://ose.orvane.example:80/lumoraApp";
constexpr wchar_t kAgoraLogin[] = L"http://192.0.2.20:38094";

constexpr TextKey kTextKeys[] = {
    {L"Version", L"1.0", &P::Version},
    {L"ChatraServerDomain", L"chatra.orvane.example", &P::ChatraServerDomain},
    {L"ChatraServerIp", L"192.0.2.10", &P::ChatraServerIp},
    {L"ChatraServerPort", L"443", &P::ChatraServerPort},
    {L"CHATRA_HTTP", L"nav.chatra.orvane.example", &P::CHATRA_HTTP},
    {L"AppDomains", L"", &P::AppDomains},
    {L"ThirdLoginHttp", L"http://aas.orvane.example:80", &P::ThirdLoginHttp},
    {L"ThirdLoginHttps", L"https://aas.orvane.example:443", &P::ThirdLoginHttps},
    {L"CAFile", L"", &P::CAFile},
    {L"OSE_HTTP", kOseHttp, &P::OSE_HTTP},
    {L"OSE_HTTPS", L"https://ose.orvane.example:443/lumoraApp", &P::OSE_HTTPS},
    {L"Cpid", L"19", &P::Cpid},
    {L"AppointCode", L"Gk7w&tbH!p", &P::AppointCode},
    {nullptr, nullptr, &P::ClientType},
    {L"AasVerifyDomain", L"", &P::AasVerifyDomain},
    {L"AgoraLoginUrl", kAgoraLogin, &P::AgoraLoginUrl},
    {L"AgoraVerifyUrl", kAgoraLogin, &P::AgoraVerifyUrl},
    {L"IAgoraDomains", L"agora.orvane.example", &P::IAgoraDomains},
    {L"IAgoraUrl", L"", &P::IAgoraUrl},
    {L"BlackListUrl", L"http://market.orvane.example:8088/marketPlat2/brisaLogin.action", &P::BlackListUrl},
    {L"PCRegisterUrl", L"https://register.orvane.example:443/zireRevu/subsProxy", &P::PCRegisterUrl},
    {L"MobileCreateUrl", L"https://blog.orvane.example/mobile/create", &P::MobileCreateUrl},
    {L"MoblieCreateApp_key", L"2cf369554da7b7b2701f4e2931d14927", &P::MoblieCreateApp_key},
    {nullptr, nullptr, &P::Channel},
    {nullptr, nullptr, &P::VDShellExChannel},
    {L"ChannelSafeBox", L"0", &P::ChannelSafeBox},
    {L"OrvaneLoginUrl", L"", &P::OrvaneLoginUrl},
    {L"ORVANE_HTTP", L"https://account.orvane.example", &P::ORVANE_HTTP},
    {L"OrvaneLoginAppid", L"", &P::OrvaneLoginAppid},
    {L"WeiboOPAPIUrl", L"", &P::WeiboOPAPIUrl},
    {L"NetTrackUrl", L"", &P::NetTrackUrl},
    {L"NetTrackTimer", L"", &P::NetTrackTimer},
    {L"NetTrackReturn", L"", &P::NetTrackReturn},
    {L"MARKET_HTTP", L"http://market.orvane.example:80", &P::MARKET_HTTP},
    {L"CAL_HTTP", kOseHttp, &P::CAL_HTTP},
    {L"SrvInfoVer", L"", &P::SrvInfoVer},
    {L"BASE64Token", L"", &P::BASE64Token},
    {L"REPORT_HTTP", L"http://report.orvane.example", &P::REPORT_HTTP},
};

constexpr IntKey kIntKeys[] = {
    {L"N5ByPassChatra", 0, &P::N5ByPassChatra},
    {L"IsNeedLogOutputToConsole", 1, &P::IsNeedLogOutputToConsole},
    {L"IsNeedLogOutputToFile", 1, &P::IsNeedLogOutputToFile},
    {L"IsLoginChatraMode", 1, &P::IsLoginChatraMode},
    {L"LogLevel", 0, &P::LogLevel},
    {L"IsCompressHttp", 1, &P::IsCompressHttp},
    {L"PerWriteFileBuff", 64, &P::PerWriteFileBuff},
    {L"PerInternetReadFileBuff", 64, &P::PerInternetReadFileBuff},
    {L"IsLogEncode", 1, &P::IsLogEncode},
};

// The client-type and channel keys of user types 0 and 1.
constexpr TextKey kUserTypeKeys[2][3] = {
    {{L"ClientType", L"404", &P::ClientType},
     {L"Channel", L"0", &P::Channel},
     {L"VDShellExChannel", L"0", &P::VDShellExChannel}},
    {{L"OrvanemgClientType", L"459", &P::ClientType},
     {L"OrvanemgChannel", L"0", &P::Channel},
     {L"OrvanemgVDShellExChannel", L"0", &P::VDShellExChannel}},
};

// Keeps the order of the table, null-key rows included.
template <class Key, class Member, std::size_t N>
constexpr std::array<Member, N> MembersOf(const Key (&keys)[N]) {
  std::array<Member, N> members{};
  for (std::size_t i = 0; i < N; ++i) members[i] = keys[i].member;
  return members;
}

// Static storage keeps the spans returned below valid for the whole run.
constexpr auto kTextMembers = MembersOf<TextKey, ConfigTextMember>(kTextKeys);
constexpr auto kIntMembers = MembersOf<IntKey, ConfigIntMember>(kIntKeys);

// A key missing from the file yields its default, so the member is overwritten either way.
void ReadText(const std::wstring& file, const TextKey& key, tagConfigParam& record) {
  // One more than kConfigTextMax, for the terminating zero; a longer value is cut.
  wchar_t buffer[kConfigTextMax + 1];
  plat::DWORD length = plat::GetPrivateProfileStringW(L"SDK", key.key, key.def, buffer,
                                                       kConfigTextMax + 1, file.c_str());
  (record.*key.member).assign(buffer, length);
}

}  // namespace

// Includes the client type and the two channels, whatever the user type.
std::span<const ConfigTextMember> ConfigTextMembers() { return kTextMembers; }

std::span<const ConfigIntMember> ConfigIntMembers() { return kIntMembers; }

void ReadConfigRecord(const std::wstring& file, int userType, tagConfigParam& record) {
  for (const TextKey& key : kTextKeys) {
    // A null key would ask the profile function for the names of all keys in the section instead
    // of one value.
    if (key.key != nullptr) ReadText(file, key, record);
  }
  // Has to follow the text loop, which fills AppDomains: "a%3bb" becomes "a,b".
  ReplaceAll(record.AppDomains, L"%3b", L",");
  for (const IntKey& key : kIntKeys) {
    record.*key.member = static_cast<int>(plat::GetPrivateProfileIntW(L"SDK", key.key, key.def, file.c_str()));
  }
  // Guards the index into the two rows of kUserTypeKeys. Type 1 reads ClientType from
  // "OrvanemgClientType" with the default 459; type 2 leaves ClientType and both channels as the
  // record had them.
  if (userType != 0 && userType != 1) return;
  for (const TextKey& key : kUserTypeKeys[userType]) ReadText(file, key, record);
}

void ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view replacement) {
  // An empty pattern matches at every position, and the loop below would never end.
  if (find.empty()) return;
  // The search goes on behind the inserted text, so a replacement that holds the pattern is not
  // replaced again: "a" to "aa" turns "a a" into "aa aa".
  for (std::size_t at = text.find(find); at != std::wstring::npos;
       at = text.find(find, at + replacement.size())) {
    text.replace(at, find.size(), replacement);
  }
}
