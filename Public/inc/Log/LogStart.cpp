/*
 * Reads the configured level and makes the log folder before Init is given a file inside it.
 */
#include "Log/LogStart.h"

#include <algorithm>
#include <climits>

#include "Log/Log.h"
#include "Log/LogLimits.h"
#include "Untils/Untils.h"

int StartDeliverableLog(CLog& log, const std::wstring& fileName) {
  std::wstring level;
  Untils::ReadConfigIni(L"LogLevel", L"APP", level);
  std::wstring dir;
  Untils::GetUserDocDir(dir);
  dir += L"/log";
  Untils::CreateDirPath(dir);
  // The clamp keeps a number beyond int's range from changing its meaning when narrowed.
  return log.Init(dir + L"/" + fileName, static_cast<int>(std::clamp<std::int64_t>(mgrlog::DecimalValue(level), INT_MIN, INT_MAX)));
}
