#pragma once

#include <string>
#include <utility>

#include "server/src/dispatch/CallbackCode.h"
#include "server/src/log/Log.h"

namespace sdk {

// What stands in a log record for a password, token or credential: empty stays empty,
// anything else is the same fixed mask, whatever its length.
std::wstring Mask(const std::wstring& secret);

// Files callback under code with the dispatcher, whatever the pointer (null included).
void RegisterAlways(void* callback, EN_CALLBACK code);
// As RegisterAlways, for a non-null callback only.
void RegisterIfGiven(void* callback, EN_CALLBACK code);

template <class F>
void* AsVoid(F callback) {
  return reinterpret_cast<void*>(callback);
}

// The frame around one export. Its records go to the library's log unit, name the export
// "Quorel_SDK::<name>" and the source ".\QuorelSdkImpl", and are skipped entirely (no
// argument is formatted) while logging is stopped. Nothing a frame runs lets an exception
// out: Run catches everything, logs one ERROR record and leaves the export's result as it
// stood. Arguments are checked by the export itself before they are used; there is no
// access-violation guard.
class ExportFrame {
 public:
  explicit ExportFrame(const char* name);

  const std::wstring& LogName() const { return logName_; }

  // One record at level; TRACE records are the exports' entry lines.
  template <class... A>
  void Log(int level, const wchar_t* format, const A&... args) const {
    if (!CLog::m_bStop) CLog::Instance()->Log(level, kSourceFile, __LINE__, function_.c_str(), format, args...);
  }
  template <class... A>
  void Entry(const wchar_t* format, const A&... args) const {
    Log(LOG_TRACE, format, args...);
  }

  // Runs body(), which writes the export's result as it goes, so that after an exception
  // the result keeps the value it had when the exception arose. Any exception: the record
  // "Execption Error [<log name>]", or with catchList (a format such as L"%s,%d" filled
  // with args) "Execption Error [<log name>(<list>)]".
  template <class Body, class... A>
  void Guard(Body&& body, const wchar_t* catchList = nullptr, const A&... args) const {
    try {
      body();
    } catch (...) {
      LogCatch(catchList, args...);
    }
  }

  // The thin exports' road: callback filed under code when it is not null, then forward()
  // (the service operation, which runs synchronously without a callback) under Run with -1.
  template <class Forward, class... A>
  int RunIfGiven(void* callback, EN_CALLBACK code, Forward&& forward, const wchar_t* catchList = nullptr,
                 const A&... args) const {
    return Run(
        -1,
        [&] {
          RegisterIfGiven(callback, code);
          return forward();
        },
        catchList, args...);
  }

  // As Guard for a body that returns the export's result; fallback after an exception.
  template <class R, class Body, class... A>
  R Run(R fallback, Body&& body, const wchar_t* catchList = nullptr, const A&... args) const {
    R result = fallback;
    Guard([&] { result = body(); }, catchList, args...);
    return result;
  }

 private:
  static constexpr char kSourceFile[] = ".\\QuorelSdkImpl";

  template <class... A>
  void LogCatch(const wchar_t* catchList, const A&... args) const noexcept {
    try {
      if (catchList == nullptr) return Log(LOG_ERROR, L"Execption Error [%s]", logName_);
      const std::wstring format = std::wstring(L"Execption Error [%s(") + catchList + L")]";
      Log(LOG_ERROR, format.c_str(), logName_, args...);
    } catch (...) {
    }
  }

  std::string function_;
  std::wstring logName_;
};

// RunIfGiven in a frame of its own for the export name.
template <class Forward>
int ForwardIfGiven(const char* name, void* callback, EN_CALLBACK code, Forward&& forward) {
  return ExportFrame(name).RunIfGiven(callback, code, forward);
}

}  // namespace sdk
