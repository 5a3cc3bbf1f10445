#pragma once

#include <string>
#include <string_view>

#include "plat/Tick.h"
#include "plat/WinTypes.h"

// What one record of the log unit is made of.
struct LogRecordFields {
  plat::SYSTEMTIME time;
  int level = 0;
  plat::DWORD processId = 0;
  plat::DWORD threadId = 0;
  const char* file = nullptr;
  int line = 0;
  const char* function = nullptr;
  std::string_view message;  // UTF-8
};

// "2015-03-02 09:41:07.052"
std::string LogTimeStamp(const plat::SYSTEMTIME& time);
// "[TRACE]" .. "[FATAL]"; "[UNKNWN]" for any other level.
const char* LogLevelName(int level);

// "<time> <level>\tProcess[<pid>]\tThread[<tid>]\t<file>:<line> \t<function>:\r\n<message>\r\n\r\n",
// or without " \t<function>:" when withFunction is false (thresholds 2 and above). Credential
// header values in the message are masked.
std::string ComposeLogRecord(const LogRecordFields& fields, bool withFunction);

// The record written instead when a message cannot be formatted; it ends without a line break.
std::string ComposeFormatFailureRecord(const plat::SYSTEMTIME& time, plat::DWORD threadId,
                                       const char* file, int line);
