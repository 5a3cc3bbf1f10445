#pragma once

#include <optional>
#include <string>

#include "server/src/dispatch/CallbackCode.h"

// The session that the account service hands to every request class after log-in and
// whenever its token changes; the flat API passes the current session id when it
// initialises a class again before a call.
struct SessionArgs {
  std::wstring user;
  std::wstring baseUrl;
  std::wstring token;
  std::wstring deviceId;
  std::wstring sessionId;  // empty: no "x-app-sessionid" line
};

// The account service's lines that end every header block: the channel-source line and the
// user-agent text, each already ending in CR LF.
struct AccountLines {
  std::wstring channelSrc;
  std::wstring userAgent;
};

// How a class's header block differs from the standard one.
struct HeaderForm {
  const wchar_t* contentType = L"Content-Type: text/xml";
  bool acceptLine = true;  // acceptText after the device line
  const wchar_t* acceptText = L"Accept: text/xml";
  bool keepAliveLine = false;  // "Connection: keep-alive" after the device and accept lines
};

// What a request class is and how it fails.
struct FrameForm {
  const char* className = "";       // for log records: "CIPublic"
  const wchar_t* requestPath = L"";  // appended to the base address: "/devapp/ICommon"
  const wchar_t* declaration = L"";  // put before every document
  HeaderForm header{};
  int notInitResult = -2;           // result of an operation before Init
};

// How one operation goes out. An asynchronous request is queued with the dispatcher's
// completion routine, the callback and the user data; the caller has filed the callback
// under the operation's code before the call.
struct CallForm {
  bool async = false;
  void* callback = nullptr;
  void* userData = nullptr;

  // Asynchronous exactly when a callback is given.
  static CallForm Callback(void* callback, void* userData) { return {callback != nullptr, callback, userData}; }
  // Asynchronous when asked, with a callback taken from the result record.
  static CallForm Flag(bool async, void* callback, void* userData) { return {async, callback, userData}; }
  static CallForm Sync() { return {}; }
};

// One request of an operation.
struct FrameRequest {
  const char* operation;  // qualified name for log records: "CIPublic::getCommConfig"
  EN_CALLBACK code;       // carried to the dispatcher with an asynchronous request
  std::wstring document;  // the XML document, without declaration
  bool ignoreEvent = false;  // adds "x-EventID:IGNORE_EVENT" to this request only
  const wchar_t* requestPath = nullptr;  // in place of the class's path; null keeps it
};

// The shared state and request road of one static request class: the session stored by
// Init, the header block built from it, and the operation skeleton that POSTs a document to
// base address + request path and reads the reply, or queues it for the dispatcher.
//
// Every frame's base address and header block are written and copied under one
// process-wide header lock, a leaf: nothing else is taken while it is held, and no request
// is sent under it. Init and operations may run on different threads at once; a request
// sees either the old or the new session, never a mix. A frame is never reset: Init
// replaces the whole state, the last call winning.
class CRequestFrame {
 public:
  explicit CRequestFrame(const FrameForm& form) : form_(form) {}
  CRequestFrame(const CRequestFrame&) = delete;
  CRequestFrame& operator=(const CRequestFrame&) = delete;

  // Stores the user and base address, builds the header block and marks the class
  // initialised. Logs nothing: the token must never reach a log record.
  void Init(const SessionArgs& session, const AccountLines& lines);

  bool IsInit() const;
  std::wstring User() const;
  std::wstring HttpHeader() const;

  // The stored session taken at once, for classes that build their own requests.
  struct State {
    bool init;
    std::wstring user;
    std::wstring url;
    std::wstring header;
  };
  State Take() const;
  // One "Not Init!" record for operation, unless the log unit is stopped.
  void LogNotInit(const char* operation) const;

  // The operation skeleton: before Init, one "Not Init!" record and notInitResult, nothing
  // sent. Asynchronous: the queueing result (0 queued, -1 not; ret untouched). Synchronous:
  // blocks on the calling thread until the exchange ends; a transport result other than 0
  // is returned unchanged with ret untouched, else reader(reply, ret).
  template <class Ret, class Reader>
  int Call(const FrameRequest& request, const CallForm& form, Ret& ret, Reader reader) const {
    std::wstring reply;
    std::optional<int> result = Send(request, form, reply);
    return result ? *result : reader(reply, ret);
  }

  // The road without a reader: the result of Call, or nullopt when a synchronous reply
  // arrived (transport result 0) and is in reply.
  std::optional<int> Send(const FrameRequest& request, const CallForm& form, std::wstring& reply) const;

  // The header block for session and lines in form, as Init builds it.
  static std::wstring BuildHeader(const HeaderForm& form, const SessionArgs& session, const AccountLines& lines);

 private:
  const FrameForm form_;
  bool m_bIsInit = false;
  std::wstring m_strUser;
  std::wstring m_strOseUrl;
  std::wstring m_strHttpHeader;
};
