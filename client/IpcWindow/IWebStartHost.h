#pragma once

#include <string>

// What a web start (a start with "/WEBPLUGCALL") asks of the application before the normal
// start. Called on the starting process's GUI thread; the host outlives the CWebStart.
class IWebStartHost {
 public:
  virtual bool IsOperatorPhoneNumber(const std::wstring& account) = 0;
  // Asks the user (a modal question) whether the running client, logged in as lastAccount,
  // may quit so that this start logs in webAccount; true on yes.
  virtual bool AskSwitchAccount(const std::wstring& webAccount, const std::wstring& lastAccount) = 0;
  // Asks the user (a modal question) whether the client may sign in as account, as a page
  // of unknown origin asks; true on yes.
  virtual bool AskWebSignIn(const std::wstring& account) = 0;
  // Waits until the running client's process has ended, at most 20 s.
  virtual void WaitForOtherProcessQuit() = 0;

 protected:
  ~IWebStartHost() = default;
};
