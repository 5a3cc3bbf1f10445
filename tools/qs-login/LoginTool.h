#pragma once

#include <string>
#include <vector>

#include "plat/WinTypes.h"

inline constexpr char kLoginUsage[] =
    "usage: qs-login ACCOUNT PASSWORD            sign in with the encrypted log-in\n"
    "       qs-login sms ACCOUNT CODE            sign in with an SMS code\n"
    "       qs-login refresh ACCOUNT PASSWORD    sign in, then refresh the token\n"
    "       qs-login logout ACCOUNT PASSWORD     sign in, then sign out\n"
    "       qs-login passwd ACCOUNT OLD NEW      change the password\n"
    "The account server is the one sdkconfig.ini names (ORVANEMGR_HOME prepared by\n"
    "cloud-emulator --client-home). Exit status: 0 on success, 2 for a bad command line,\n"
    "else the failing result code (printed in full; its low 8 bits, or 1 when those are 0).\n"
    "PASSWORD, CODE, OLD or NEW given as \"-\" is read from standard input, one line each in\n"
    "that order (not echoed at a terminal): every local user can read a command line.\n";

// The tool's commands over the flat API's log-in and account exports; the library is set up
// (InitEx) by the constructor and shut down (StopAllInstance) by the destructor, once per
// process. Output is collected as text: the session with every secret masked, and the
// result codes.
class LoginTool {
 public:
  static constexpr plat::DWORD kWorkerWaitMs = 10000;

  // workerWaitMs bounds the destructor's wait for the library's detached workers after its
  // shutdown (StopAllInstance), which ends the HTTP library's transfers and threads.
  explicit LoginTool(plat::DWORD workerWaitMs = kWorkerWaitMs);
  ~LoginTool();
  LoginTool(const LoginTool&) = delete;
  LoginTool& operator=(const LoginTool&) = delete;

  // The exit status for the command line (program name left out).
  int Run(const std::vector<std::string>& args);

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }
  // The account of the last successful sign-in, as the account server wrote it.
  const std::wstring& Account() const { return account_; }
  // The user id of the last successful sign-in.
  const std::wstring& UserId() const { return userId_; }

 private:
  int SignIn(const std::string& account, const std::string& secret, const wchar_t* pintype);
  int Refresh();
  int Logout();
  int ChangePassword(const std::vector<std::string>& args);
  int Fail(const char* what, int code);

  const plat::DWORD workerWaitMs_;
  bool ready_ = false;  // InitEx succeeded
  std::wstring account_;
  std::wstring userId_;
  std::string out_;
  std::string err_;
};

// The exit status of a result code.
int ExitStatus(int code);
