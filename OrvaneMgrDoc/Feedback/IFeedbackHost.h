#pragma once

#include <string>

// What the feedback upload needs of the module. Called from the task's thread: any thread.
class IFeedbackHost {
 public:
  // The account of the current log-in information; empty when nobody is signed in.
  virtual std::wstring CurrentAccount() = 0;
  // The module's version text.
  virtual std::wstring ClientVersion() = 0;

 protected:
  ~IFeedbackHost() = default;
};
