#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "SpaceStatus/ISpaceService.h"

// The quota request through libQuorelSdk.so, for the account a source gives.
class SdkSpaceService final : public ISpaceService {
 public:
  // The account source (none: no account); any thread.
  void SetAccountSource(std::function<std::wstring()> source);

  std::wstring Account() override;
  int GetDiskInfo(const std::wstring& account, DiskInfoAnswer answer, void* userData) override;

 private:
  std::mutex lock_;
  std::function<std::wstring()> source_;
};
