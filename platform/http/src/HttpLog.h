#pragma once

#include <string>

#include "plat/http/HttpTypes.h"

namespace plat::http {

// The library's log lines go to the callback set through HttpConfig, and nowhere else.
class HttpLog {
 public:
  static void SetCallBack(LogCallBack callback);
  static bool Enabled();
  // text is UTF-8; it must never carry a body, a header value, a cookie or a password.
  static void Write(int level, const char* file, int line, const char* function, const std::string& text);
};

enum HttpLogLevel { HTTP_LOG_INFO = 2, HTTP_LOG_ERROR = 4 };

}  // namespace plat::http

#define HTTP_LOG(level, text)                                                          \
  do {                                                                                 \
    if (::plat::http::HttpLog::Enabled())                                              \
      ::plat::http::HttpLog::Write((level), __FILE__, __LINE__, __func__, (text));     \
  } while (0)
