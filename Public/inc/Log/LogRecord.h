#pragma once

#include <optional>
#include <string>

#include "plat/Clock.h"
#include "plat/Format.h"
#include "plat/Tick.h"
#include "plat/WinTypes.h"

namespace mgrlog {

// What one record is made of; file and function are the caller's own names.
struct RecordFields {
  plat::SYSTEMTIME time{};
  int level = 0;
  plat::DWORD processId = 0;
  plat::DWORD threadId = 0;
  const wchar_t* file = nullptr;
  int line = 0;
  const wchar_t* function = nullptr;
  const std::wstring* message = nullptr;
};

// The message of a record: format with the Windows printf meaning (plat::Format); nothing
// when the format is null or its arguments do not fit it.
template <class... Args>
std::optional<std::wstring> FormatMessage(const wchar_t* format, const Args&... args) {
  if (format == nullptr) return std::nullopt;
  return plat::format_detail::Run(format, fmt::make_wprintf_args(plat::format_detail::Arg<wchar_t>(args)...));
}

// "2015-03-02 09:41:07.052"
std::wstring TimeText(const plat::SYSTEMTIME& time);
// "[TRACE]" .. "[FATAL]"; "[UNKNWN]" for any other level.
const wchar_t* LevelName(int level);

// The record in the system's code page (UTF-8):
// "<time> <level>\tProcess[<pid>]\tThread[<tid>]\t<file>:<line> \t<function>:\r\n<message>\r\n\r\n"
// with the function (withFunction, thresholds trace and debug), else
// "<time> <level>\tProcess[<pid>]\tThread[<tid>]\t<file>:<line>\r\n<message>\r\n\r\n".
std::string ComposeRecord(const RecordFields& fields, bool withFunction);

// The record of a message logged now on the calling thread: the clock's local time, this
// process and thread.
std::string ComposeRecordNow(plat::Clock& clock, int level, const wchar_t* file, int line, const wchar_t* function,
                             const std::wstring& message, bool withFunction);

// The record that stands for a message whose format and arguments do not fit; file and
// line are the log unit's own. It ends without a line break.
std::string ComposeFailureRecord(const plat::SYSTEMTIME& time, plat::DWORD threadId, const char* file,
                                 int line);
// The same, now, on the calling thread.
std::string ComposeFailureRecordNow(plat::Clock& clock, const char* file, int line);

}  // namespace mgrlog
