/*
 * Converts a fixed local time with mktime once at load, so a later change of time zone does not
 * move the value handed out.
 */
#include "DocUtils/BaseTime2014.h"

#include <ctime>

namespace {

const std::int64_t g_baseTime2014 = ComputeBaseTime2014();

}  // namespace

std::int64_t ComputeBaseTime2014() {
  std::tm base{};
  base.tm_year = 2014 - 1900;
  base.tm_mon = 0;
  base.tm_mday = 1;
  base.tm_hour = 1;
  base.tm_min = 1;
  base.tm_sec = 1;
  base.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&base));
}

std::int64_t GetBaseTime2014() { return g_baseTime2014; }
