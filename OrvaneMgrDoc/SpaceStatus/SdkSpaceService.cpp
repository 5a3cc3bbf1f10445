/*
 * Passes the quota request on to the SDK's getDiskInfo for the account that a replaceable source
 * names.
 */
#include "SpaceStatus/SdkSpaceService.h"

#include <utility>

#include "QuorelSdk/SdkLogin.h"

void SdkSpaceService::SetAccountSource(std::function<std::wstring()> source) {
  std::lock_guard hold(lock_);
  source_ = std::move(source);
}

std::wstring SdkSpaceService::Account() {
  std::function<std::wstring()> source;
  {
    std::lock_guard hold(lock_);
    // Copied so that the source runs without the lock held.
    source = source_;
  }
  return source ? source() : std::wstring();
}

int SdkSpaceService::GetDiskInfo(const std::wstring& account, DiskInfoAnswer answer, void* userData) {
  return ::getDiskInfo(tagGetDiskInfoParam{account}, answer, userData);
}
