#pragma once

#include "MainWindow/MainService.h"

// The service library's flat API (libQuorelSdk.so) behind IMainService.
class CSdkMainService final : public IMainService {
 public:
  int RecordUsage(tagUserBehaviorLog& record) override;
  int RequestPushMessages(const std::wstring& account, plat::HWND window) override;
};
