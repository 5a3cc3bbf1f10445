#pragma once

#include <utility>

#include "server/src/log/Log.h"

// The guard of exported operations and engine callbacks: a C++ exception leaving body is
// logged at LOG_ERROR as "Execption Error [<function>]" and turned into failure. Hardware
// faults are not exceptions here; guarded code checks its inputs instead of relying on
// them being caught.
template <class Result, class Body>
Result GuardedCall(const char* function, Result failure, Body&& body, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE()) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    if (!CLog::m_bStop) {
      CLog::Instance()->Log(LOG_ERROR, file, line, function,
                            L"Execption Error [%s]", function);
    }
    return failure;
  }
}

// For bodies without a result.
template <class Body>
void GuardedCall(const char* function, Body&& body, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE()) noexcept {
  GuardedCall(function, 0, [&] { std::forward<Body>(body)(); return 0; }, file, line);
}
