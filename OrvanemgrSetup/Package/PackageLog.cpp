#include "Package/PackageLog.h"

#include <fcntl.h>

#include <cstdio>

#include "Resource/WriteAll.h"
#include "plat/Clock.h"

bool PackageLog::Open(const std::string& path) {
  fd_.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
  return fd_.Valid();
}

void PackageLog::Line(const std::string& text) {
  if (!fd_.Valid()) return;
  const plat::SYSTEMTIME now = plat::ProcessClock().LocalTime();
  char stamp[64];
  std::snprintf(stamp, sizeof(stamp), "%04u-%02u-%02u %02u:%02u:%02u  ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  setupres::WriteAll(fd_.Get(), std::string(stamp) + text + "\n");
}
