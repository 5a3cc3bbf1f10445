#include "http/curl/NetConfig.h"

#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"
#include "text/NumberText.h"

namespace {

constexpr wchar_t kSection[] = L"SDK";

// The default stands in for a missing key only: an empty value reads as a number 0 and as
// an empty code list.
std::wstring ReadSetting(const wchar_t* key, const wchar_t* fallback) {
  return CIConfig::GetConfigValue(key, kSection, fallback);
}

int ReadNumber(const wchar_t* key, const wchar_t* fallback) { return WStringToInt(ReadSetting(key, fallback)); }

// Each non-empty piece between commas, read as a number; a piece without digits gives 0.
void ReadCodes(const wchar_t* key, std::set<int>& codes) {
  codes.clear();
  std::wstring list = ReadSetting(key, L"200");
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(L',', start);
    std::wstring piece = list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    if (!piece.empty()) codes.insert(WStringToInt(piece));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
}

}  // namespace

CNetConfig::CNetConfig() { LoadConfig(); }

int CNetConfig::LoadConfig() {
  QS_LOG(LOG_INFO, "CNetConfig::LoadConfig", L"ConfigFilePath[%s]", CIConfig::GetConfigDir() + L"sdkconfig.ini");
  m_nDownLoadLimitSpeed = ReadNumber(L"DownLoadLimitSpeed", L"-1");
  m_nUploadLimitSpeed = ReadNumber(L"UploadLimitSpeed", L"-1");
  m_nConnectTimeOut = ReadNumber(L"ConnectTimeOut", L"10");
  m_nRecvOrSendDataTimeOut = ReadNumber(L"RecvOrSendDataTimeOut", L"30");
  m_nUpgradeConnectTimeout = ReadNumber(L"UpgradeConnectTimeout", L"5");
  m_nUpgradeRecvOrSendDataTimeOut = ReadNumber(L"UpgradeRecvOrSendDataTimeOut", L"30");
  ReadCodes(L"DownLoadCode", m_setDownLoadCode);
  ReadCodes(L"UploadCode", m_setUploadCode);
  return 1;
}
