#pragma once

#include <string>

#include "plat/ComTypes.h"
#include "plat/Export.h"

// PlugInterface, the web hand-over object, created in the process that uses it
// (CreatePlugInterface). In the client it runs the loopback link's server end and keeps the
// client's result code for the browser side; in the browser-side program it hands a page's
// log-in and command to the client and tells the client's version.
//
// A page object is one that was given its page's origin (SetSite), or told that it cannot
// be known (SetUnknownSite); it refuses the client operations with E_ACCESSDENIED. Reference counted; any thread may AddRef and Release.

// The client's callback for each request: the payload (UTF-16LE command XML, followed by a
// zero byte, valid during the call), its length in bytes and the context given to
// InitWebPlugCallBack; the result becomes the answer. Runs on the link's connection
// threads, several at once when several pages are connected.
using WebPlugCallBackFun = int (*)(const void* data, int length, void* context);

// A page's argument: a script value that may be undefined, null, a string or something else.
struct WebArg {
  enum class Kind { kEmpty, kNull, kString, kOther };
  Kind kind = Kind::kEmpty;
  std::wstring text;  // kString only

  static WebArg String(std::wstring value) { return {Kind::kString, std::move(value)}; }
};

class IPlugInterface {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

  // Page role. The page's origin ("https://www.example.com"); S_OK.
  virtual plat::HRESULT SetSite(const std::wstring& pageOrigin) = 0;
  // Page role, for a page whose origin cannot be known (an address the desktop handed
  // over): its commands need no allowed origin, but their texts go to the client marked
  // (ResultCode/AskUserMark.h), and the client acts on them only when the user agrees. S_OK.
  virtual plat::HRESULT SetUnknownSite() = 0;
  // Hands the log-in text and the command XML to the client on a worker; *ret is "0" once
  // the hand-over has started (after at most about a second). A cmdLogin that is undefined,
  // null or no string, or a page outside the allowed origins, starts nothing and leaves
  // *ret alone. Always S_OK.
  virtual plat::HRESULT WebCommandToOrvanemgr(const WebArg& cmdLogin, const WebArg& cmdXml, std::wstring* ret) = 0;
  // Waits at most ms for the hand-over WebCommandToOrvanemgr started and gives its result
  // code (WebPlugResultCode); -1 when none was started or it has not ended in time.
  virtual int WaitForHandOver(plat::DWORD ms) = 0;
  // The installed client's version; empty without one. S_OK.
  virtual plat::HRESULT GetVersion(std::wstring* ret) = 0;

  // Client role. Starts the link's server with the callback: S_OK when it listens, S_FALSE
  // when it could not start. Clears the result code first.
  virtual plat::HRESULT InitWebPlugCallBack(WebPlugCallBackFun callback, void* context) = 0;
  // Stops accepting pages; S_OK.
  virtual plat::HRESULT StopService() = 0;
  // Keeps code as the client's result code for the browser side; S_OK.
  virtual plat::HRESULT SetReturnCode(int code) = 0;
  // A web start's log-in text, from the browser side's link on port (the number after
  // "/WEBPLUGCALL"): S_OK with the text, S_FALSE when none could be had.
  virtual plat::HRESULT FetchLoginText(int port, std::wstring* text) = 0;
  // Tells the browser side's link on port that the web start has decided on the log-in
  // text (and asked the user where it had to): the browser side then hands the command
  // over. S_OK, S_FALSE when the link could not be reached.
  virtual plat::HRESULT ReportLoginDecided(int port) = 0;

 protected:
  ~IPlugInterface() = default;
};

inline constexpr plat::HRESULT E_ACCESSDENIED = static_cast<plat::HRESULT>(0x80070005u);

// A new object with one reference; null when none could be made.
ORVANE_EXTERN_C IPlugInterface* CreatePlugInterface();
