#pragma once

#include "Transfer/CSdkTransferCalls.h"

// The transfer tasks' service calls through the flat API of the service library, for the
// account of the log-in object.
class CSdkTransferService : public CSdkTransferCalls {
 public:
  std::wstring CurrentAccount() override;
};
