#pragma once

#include <string>

// What the log-in window does with a failed log-in answer: the warning it shows and the
// follow-up it starts.
enum class LoginFollowUp {
  kNone,
  kForceUpgrade,  // 9434: the host's forced-upgrade routine
  kAccountCode,   // ask for an account verify code
  kPictureCode,   // ask for a picture code
  kRetryCode,     // 200050401: a new code of the pending kind when one was typed
  kBindNumber,    // 200050411: the phone-binding window
  kServiceClosed  // 200050432: a message box; no more automatic re-log-ins
};

struct LoginResultAction {
  std::wstring warning;
  LoginFollowUp followUp = LoginFollowUp::kNone;
};

// The action for a non-zero result of a log-in of that kind (SMS or not).
LoginResultAction LookUpLoginResult(int result, bool smsLogin);
