/*
 * Asks the account service whether a newer client exists and turns the reply into a result code,
 * and also holds the registry and header-text helpers. CheckVersion sends the version read from
 * the registry; TakeVersionReply then writes versioninfo.xml and, only for an accepted result,
 * stores the offer that a later download is checked against. The two steps are separate so that a
 * reply parsed elsewhere takes the same path.
 */
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "server/src/aas/Aas.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"
#include "text/NumberText.h"
#include "upgrade/Upgrade.h"
#include "upgrade/UpgradeOffer.h"

namespace {

constexpr wchar_t kVersionKey[] = L"SOFTWARE\\Veltrane\\OrvaneMgr";
constexpr wchar_t kForcedUpgrade[] = L"9434";

std::string VersionInfoXml(const tagCheckVersionRet& ret) {
  plat::XmlCursor xml;
  xml.AddElem(L"versioninfo");
  const std::pair<const wchar_t*, const std::wstring*> children[] = {
      {L"version", &ret.version}, {L"url", &ret.url},          {L"size", &ret.size},
      {L"md5", &ret.md5},         {L"result", &ret.strReturn}, {L"ClientVersion", &ret.version},
  };
  for (const auto& [name, value] : children) xml.AddChildElem(name, *value);
  return WideToUtf8(xml.GetDoc());
}

}  // namespace

int CUpgrade::GetRegKeyValue(std::wstring& value, plat::HKEY hive, const std::wstring& subkey,
                             const std::wstring& name) {
  // Read into a local first, so a failed read leaves value alone; GetLocalVersion relies on this
  // to keep its default of 1.0.0.0.
  std::wstring read;
  if (plat::Registry::GetString(hive, subkey, name, &read) != 0) return 0;
  value = read;
  return 1;
}

int CUpgrade::WriteRegKeyValue(plat::HKEY hive, const std::wstring& subkey, const std::wstring& name,
                               const std::wstring& value) {
  // A missing key is never created here: the write gives up with 0.
  if (!plat::Registry::KeyExists(hive, subkey)) return 0;
  return plat::Registry::SetString(hive, subkey, name, value) == 0 ? 1 : 0;
}

std::wstring CUpgrade::GetLocalVersion() {
  std::wstring version = L"1.0.0.0";
  if (GetRegKeyValue(version, plat::HKEY_CURRENT_USER, kVersionKey, L"Version") == 0) {
    QS_LOG(LOG_ERROR, "CUpgrade::GetLocalVersion", L"获取本地版本号错误。");
  }
  return version;
}

// versioninfo.xml for the upgrade program, written whole or not at all.
void CUpgrade::SaveUpgradeInfo(const tagCheckVersionRet& ret) {
  // Without a URL or an MD5 nothing is written, and a file from an earlier check stays as it was.
  if (ret.url.empty() || ret.md5.empty()) {
    QS_LOG(LOG_INFO, "CUpgrade::SaveUpgradeInfo", L"Upgrade retCheckVersion.stClientVersion is null!");
    return;
  }
  const std::string folder = plat::JoinPath(plat::DataDir(), "Upgrade/temp");
  if (plat::MakeDirs(folder, 0700) != 0) return;
  plat::AtomicWriteFile(plat::JoinPath(folder, "versioninfo.xml"), VersionInfoXml(ret));
}

int CUpgrade::CheckVersion(std::wstring&, std::wstring&, std::uint32_t& size, tagCheckVersionRet& ret) {
  // The caller's pUserData must survive the reset that clears the rest of ret.
  void* userData = ret.pUserData;
  ret = tagCheckVersionRet{};
  ret.pUserData = userData;
  tagCheckVersionReq req;
  req.vecConditions = {{L"version", GetLocalVersion()}, {L"clientType", L"410"}};
  if (CAas::CheckClientVersion(req, ret, nullptr, nullptr) == -1) return -1;
  return TakeVersionReply(ret, size);
}

int CUpgrade::TakeVersionReply(const tagCheckVersionRet& ret, std::uint32_t& size) {
  size = static_cast<std::uint32_t>(WStringToInt64(ret.size));
  // Saved before the result is judged, so the file can exist even when -1 is returned.
  SaveUpgradeInfo(ret);
  if (ret.bClientVersion == 0) {
    QS_LOG(LOG_INFO, "CUpgrade::CheckVersion", L"retCheckVersion.iClientVersion = %d, result = %s",
           static_cast<int>(ret.bClientVersion), ret.strReturn);
    return -1;
  }
  // "0" gives 1, "9434" gives 2, and another text such as "5" gives -1 and leaves the remembered
  // offer unchanged.
  const int offered = ret.strReturn == L"0" ? 1 : ret.strReturn == kForcedUpgrade ? 2 : -1;
  if (offered != -1) UpgradeOffer::Remember({ret.url, ret.md5, ret.size});
  return offered;
}

int CUpgrade::ConvertToHeaderType(const std::wstring& text, std::map<std::wstring, std::wstring>& headers) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring key, value;
    const std::wstring line = text.substr(start, end - start);
    if (line.find(L':') != std::wstring::npos) {
      SplitHeadKeyValue(key, value, line);
      headers[key] = value;
    }
    // The last line ends at text.size(), so this step passes the end and stops the loop: for "A:
    // 1\r\nB: 2" (10 characters) start goes 0, 6, 12.
    start = end + 2;
  }
  return 0;
}

void CUpgrade::SplitHeadKeyValue(std::wstring& key, std::wstring& value, const std::wstring& line) {
  // Only the first colon splits: "Host: a:80" gives "Host" and "a:80".
  const std::size_t colon = line.find(L':');
  key = line.substr(0, colon);
  // For an all-blank key the search yields npos, and npos + 1 is 0, so the whole key is erased.
  key.erase(key.find_last_not_of(L" \t") + 1);
  value = colon == std::wstring::npos ? std::wstring() : line.substr(colon + 1);
  value.erase(0, value.find_first_not_of(L" \t"));
  while (!value.empty() && (value.back() == L'\r' || value.back() == L'\n')) value.pop_back();
}
