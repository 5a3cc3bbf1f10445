#pragma once

#include <string>

// Carries the crash folder: the folder where the crash filter (CrashFilter.h) appends
// "Exception.log". The start-up makes one on the log folder before anything else can fail.
class CExceptionWatch {
 public:
  // Records folder as the process's crash folder and creates every missing folder of it;
  // failures are not reported (the filter then cannot write its file). Call before
  // InstallCrashFilter, on the thread that installs it.
  explicit CExceptionWatch(const std::wstring& folder);
  virtual ~CExceptionWatch();
  CExceptionWatch(const CExceptionWatch&) = delete;
  CExceptionWatch& operator=(const CExceptionWatch&) = delete;
};
