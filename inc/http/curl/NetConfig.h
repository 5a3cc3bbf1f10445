#pragma once

#include <set>
#include <string>

// The transfer settings the engine applies to every request it sends, from section "SDK" of
// sdkconfig.ini (read through CIConfig). The engine loads one at its creation; the upgrade
// download makes its own for the upgrade time-outs. Not locked: loaded before it is shared
// and only read afterwards.
class CNetConfig {
 public:
  CNetConfig();

  // Reads every value; a missing key takes its default, a key with an empty value reads 0
  // (a number) or no code (a code list). Returns 1.
  int LoadConfig();

  // Passed unchanged to the HTTP client library (KiB/s; 0 or below: no limit).
  int m_nDownLoadLimitSpeed = -1;
  int m_nUploadLimitSpeed = -1;
  // Seconds, passed unchanged (0 or below: the library's defaults).
  int m_nConnectTimeOut = 0;
  int m_nRecvOrSendDataTimeOut = 0;
  int m_nUpgradeConnectTimeout = 0;
  int m_nUpgradeRecvOrSendDataTimeOut = 0;
  // HTTP status codes a transfer accepts.
  std::set<int> m_setUploadCode;
  std::set<int> m_setDownLoadCode;
};
