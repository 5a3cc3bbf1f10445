#pragma once

#include <string>

#include "IpcWindow/CWebStartLink.h"
#include "IpcWindow/IWebStartHost.h"
#include "IpcWindow/WebLoginParam.h"
#include "plat/NamedMutex.h"

class CLog;

// The second-start decisions of a web start (client type 5), and the report of its page
// code at the end. Lives as long as the process: it holds "$$$ORVANEMGR_PULLRUN_FLAG" while
// its hand-over runs. GUI thread.
class CWebStart {
 public:
  enum class Next {
    EndStart,       // handed over to the running client (or failed): the start ends
    ContinueStart,  // the normal start goes on, with ClientType()
  };

  static constexpr int kWebStartType = 5;
  static constexpr int kAccountChangeType = 6;

  explicit CWebStart(IWebStartHost& host);
  CWebStart(IWebStartHost& host, CLog& log);
  CWebStart(const CWebStart&) = delete;
  CWebStart& operator=(const CWebStart&) = delete;

  // Fetches the log-in text from the browser side's channel of that name, decides, and tells
  // the browser side that it has.
  Next Run(const std::string& channel);
  // Decides on a log-in text. A logged-in client of the same account, or invalid values,
  // only show the running client (100); another account is switched to only when the user
  // agrees (4, then this start logs in; declined: index 10); a client that is not logged in
  // gets the text (99, index 11); without a client the start goes on.
  // askUser (a text of a page of unknown origin): before the values are handed over or
  // signed in with, the user is asked; declined, nothing happens (index 9). Invalid values
  // are then neither handed over nor started with (index 8). A text longer than command 99
  // carries (ipc::kMaxLoginTextBytes with its terminator) is invalid.
  Next Decide(const std::wstring& loginText, bool askUser = false);

  // The web result index the start ends with, and the values for the log-in dialog.
  int ExitIndex() const { return exitIndex_; }
  int ClientType() const { return clientType_; }
  const WebLoginParam& Param() const { return param_; }

  // Logs the index's code and text and hands the code to the browser side (at the end of
  // the start while the client type is still 5, and at once for invalid values).
  void SendWebPlugCode(int index);

 private:
  bool ValuesValid(const std::wstring& loginText);
  Next ToLoggedInClient(bool valid);
  bool AgreedToSignIn(bool valid);
  Next ToClientNotLoggedIn();
  Next End(int exitIndex);

  IWebStartHost& host_;
  CLog& log_;
  CWebStartLink link_;
  plat::NamedMutex pullRun_;
  WebLoginParam param_;
  int exitIndex_ = 0;
  int clientType_ = kWebStartType;
};
