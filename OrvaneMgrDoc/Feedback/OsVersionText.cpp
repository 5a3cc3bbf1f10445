/*
 * Turns a version pair into the system text of a feedback by looking it up in a fixed table.
 */
#include "Feedback/OsVersionText.h"

#include "plat/Format.h"

namespace {

struct OsVersionName {
  unsigned major;
  unsigned minor;
  const wchar_t* format;
};

// Each format takes major, then minor.
constexpr OsVersionName kOsVersionNames[] = {
    {5, 0, L"Windows2000 %d.%d"}, {5, 1, L"WindowsXP %d.%d"}, {5, 2, L"WindowsXP %d.%d"},
    {6, 0, L"WindowsVista %d.%d"}, {6, 1, L"Windows7 %d.%d"},  {6, 2, L"Windows8 %d.%d"},
};

}  // namespace

// Both numbers must match exactly: 6.1 gives "Windows7 6.1", while 6.3 gives "Unknow".
std::wstring GetOsVersionText(unsigned major, unsigned minor) {
  for (const OsVersionName& name : kOsVersionNames) {
    if (name.major == major && name.minor == minor) return plat::Format(name.format, major, minor);
  }
  return L"Unknow";
}

// The pair 0.0 must stay out of the table.
std::wstring CurrentOsVersionText() { return GetOsVersionText(0, 0); }
