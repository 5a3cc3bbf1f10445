/*
 * Registers the crash folder, then creates it on disk; the destructor undoes neither.
 */
#include "ExceptionWatch/ExceptionWatch.h"

#include "ExceptionWatch/CrashFilter.h"
#include "Untils/Untils.h"

CExceptionWatch::CExceptionWatch(const std::wstring& folder) {
  SetCrashFolder(folder);
  Untils::CreateDirPath(folder);
}

CExceptionWatch::~CExceptionWatch() = default;
