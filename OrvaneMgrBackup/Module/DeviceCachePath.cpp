/*
 * Joins the cache path from texts alone.
 */
#include "Module/DeviceCachePath.h"

namespace {
// A '/' or a ".." would let the joined path leave its folder, and an embedded null would cut it
// short as a C string.
bool PlainName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
         name.find(L'\0') == std::wstring::npos;
}
}  // namespace

std::wstring GetExternDeviceCachePath(const std::wstring& dataDir, const std::wstring& account,
                                      const std::wstring& sub) {
  if (dataDir.empty() || !PlainName(account)) return {};
  const std::wstring base = dataDir + L"/" + account + L"/ExternDeviceCache";
  if (sub.empty()) return base;
  return PlainName(sub) ? base + L"/" + sub : std::wstring();
}
