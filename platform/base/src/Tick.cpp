/*
 * Provides Windows-style time calls on top of POSIX clocks. Tick counts use the monotonic clock,
 * so setting the wall clock does not move them; dates come from the wall clock and pass through
 * FromTm into a SYSTEMTIME.
 */
#include "plat/Tick.h"

#include <ctime>
#include <sched.h>
#include <sys/time.h>

namespace plat {

namespace {

std::uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

SYSTEMTIME FromTm(const std::tm& tm, WORD milliseconds) {
  SYSTEMTIME st;
  // tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = milliseconds;
  return st;
}

// Digit by digit, as "%0<width>u" would write it: every log record starts with a stamp.
void AppendDigits(std::string& out, unsigned value, int width) {
  char digits[10];
  int n = 0;
  // Digits come out lowest first, are padded, and are then written in reverse: 7 at width 2 is
  // stored as '7', '0' and appended as "07". The do loop gives 0 its one digit.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n < width) digits[n++] = '0';
  while (n > 0) out += digits[--n];
}

}  // namespace

std::string TimeStampText(const SYSTEMTIME& t) {
  struct Field {
    unsigned value;
    int width;
    char after;  // '\0': none
  };
  const Field fields[] = {{t.wYear, 4, '-'},   {t.wMonth, 2, '-'},  {t.wDay, 2, ' '},           {t.wHour, 2, ':'},
                          {t.wMinute, 2, ':'}, {t.wSecond, 2, '.'}, {t.wMilliseconds, 3, '\0'}};
  std::string text;
  // A four-digit year makes 23 characters, as in "2024-03-05 07:08:09.045", so the text need not
  // grow.
  text.reserve(24);
  for (const Field& field : fields) {
    AppendDigits(text, field.value, field.width);
    if (field.after != '\0') text += field.after;
  }
  return text;
}

// Wraps to 0 after 2^32 ms, about 49.7 days; an unsigned difference of two ticks still holds
// across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(MonotonicMs()); }

std::uint64_t GetTickCount64() { return MonotonicMs(); }

void Sleep(DWORD ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  // 1500 ms becomes 1 s and 500000000 ns, as nanosleep wants the nanoseconds below one billion.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts the sleep short and leaves the remaining time in ts, so the next round sleeps
  // only the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

std::int64_t UnixTime() { return static_cast<std::int64_t>(::time(nullptr)); }

SYSTEMTIME ToLocalSystemTime(std::int64_t unixSeconds, WORD milliseconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm, milliseconds);
}

void GetLocalTime(SYSTEMTIME* out) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  *out = ToLocalSystemTime(tv.tv_sec, static_cast<WORD>(tv.tv_usec / 1000));
}

void GetSystemTime(SYSTEMTIME* out) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  gmtime_r(&tv.tv_sec, &tm);
  *out = FromTm(tm, static_cast<WORD>(tv.tv_usec / 1000));
}

}  // namespace plat
