#pragma once

#include <string>

class IConfigT;

// The user's space figures as the main window shows them, as the settings copy them.
struct SpaceStatus {
  std::wstring totalSpace;
  std::wstring usedSpace;
  std::wstring spaceText;
  int spaceValue = 0;
};

// What the settings need of the signed-in session and the module's windows. Any thread;
// the texts are copies, empty before a sign-in.
class ISettingsSession {
 public:
  virtual ~ISettingsSession() = default;
  // The current log-in information's ACCOUNT, PASS_ID and unified account identifier.
  virtual std::wstring Account() = 0;
  virtual std::wstring PassId() = 0;
  virtual std::wstring UnifiedId() = 0;
  // T_CONFIG of the signed-in account's user store; null while there is none. It lives as
  // long as the process.
  virtual IConfigT* UserConfig() = 0;
  // The space figures the main window shows (the module's space status); false while none
  // are known.
  virtual bool GetSpaceStatus(SpaceStatus& out) = 0;
};
