#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CmdManage/LoginHandOver.h"
#include "plat/Clock.h"

// One command of a web page, carried out on the page's side: starts the installed client
// with the log-in text handed over on a link of its own, hands it the command XML over the
// loopback link and reduces every outcome to a code of WebPlugResultCode. An instance
// serves one command at a time on the calling thread (it blocks up to about 30 s while a
// freshly started client opens its server, and while the client asks the user, up to
// kDecisionWaitMs and kAskAnswerS more).
class CCmdManage {
 public:
  // Starts a program detached (never our child); false when it could not be started.
  using Starter = std::function<bool(const std::vector<std::string>& argv)>;

  static constexpr int kAttempts = 30;
  static constexpr int kConnectTimeoutS = 1;
  static constexpr int kExchangeTimeoutS = 10;
  // For a command that the client asks the user about: how long the started client may
  // take to decide on the log-in text, and the client's server to answer the command.
  static constexpr plat::DWORD kDecisionWaitMs = 120000;
  static constexpr int kAskAnswerS = 120;
  static constexpr wchar_t kAppKey[] = L"Software\\Veltrane\\Orvanemgr";

  // The clock paces the attempts; both it and the starter outlive the manager.
  CCmdManage(plat::Clock& clock, Starter starter);
  CCmdManage();  // the process's clock, plat::StartDetached
  CCmdManage(const CCmdManage&) = delete;
  CCmdManage& operator=(const CCmdManage&) = delete;

  // askUser: the command of a page whose origin cannot be known. Both texts then go with
  // kAskUserMark, so that the client asks the user before it acts on them; the command
  // waits for the started client's decision, and no second start follows a failed one.
  int DealWebCommand(const std::wstring& loginText, const std::wstring& commandXml, bool askUser = false);
  // Up to kAttempts exchanges of the command with the client's server, each answer awaited
  // answerTimeoutS; the client's answer, else its error code when it set one, else 10005.
  int SendXmlWithRetry(const std::wstring& commandXml, int answerTimeoutS = kExchangeTimeoutS);

  // The client program's path ("AppPath" of kAppKey); false when there is none.
  static bool GetAppPath(std::wstring* path);
  // The client's error code ("ErrorCode" of the user's server key), 0 when missing or no
  // number.
  static void SetErrorCode(int code);
  static int GetErrorCode();

 private:
  bool ShellOrvanemgr(const std::wstring& path, const std::wstring& loginText);

  plat::Clock& clock_;
  Starter starter_;
  // The log-in text of the last start, served until the command has ended.
  std::unique_ptr<loginhandover::Server> handOver_;
};
