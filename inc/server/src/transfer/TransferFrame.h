#pragma once

#include <optional>
#include <string>

#include "http/request/HttpServerParam.h"
#include "server/src/log/Log.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"

// The request road of CIUploadAndDownload, shared by its source files.

// Header texts: the end of a header line, and the line that asks for no event.
inline constexpr wchar_t kCrLf[] = L"\r\n";
inline constexpr wchar_t kIgnoreEvent[] = L"x-EventID:IGNORE_EVENT\r\n";

// The class's readers log "Parse Error!" at error level.
inline constexpr EnvelopeForm kTransferEnvelope{-50, LOG_ERROR};

// The session stored by Init, copied under the class's lock (a leaf).
struct TransferSession {
  bool init = false;
  std::wstring baseUrl;
  std::wstring header;
};
TransferSession TransferSnapshot();

// One request to base address + "/devapp/IUploadAndDownload".
struct TransferPost {
  FrameRequest request;
  CallForm form;
  std::optional<int> notInit = -1;       // result before Init; nullopt sends anyway
  HttpCompletionRoutine complete = nullptr;  // asynchronous: null means the dispatcher
};

// POSTs the declaration and the document with the class's header block (and the
// ignore-event line when asked). Asynchronous: the queueing result (0 or -1). Synchronous:
// blocks until the exchange ends; a transport code other than 0 is the result, else
// nullopt with the reply in *reply.
std::optional<int> PostTransfer(const TransferPost& post, std::wstring* reply);

// An address the service handed out for a transfer that carries the account's credentials:
// empty (nothing to send) or trusted (TransferAddress.h).
bool IsUsableTransferAddress(const std::wstring& url);

// A header value that cannot start a line of its own: control characters become %XX.
std::wstring HeaderValue(const std::wstring& value);
// name + HeaderValue(value) + CR LF.
std::wstring HeaderLine(const wchar_t* name, const std::wstring& value);
// The file name parameter of an upload's Content-Type: "name=" and the name as it is, or,
// for a name a header cannot carry whole (a blank at either end, which HTTP drops from a
// value, or a control character), "name*=UTF-8''" and its percent-encoded UTF-8 (RFC 8187).
std::wstring UploadNameParameter(const std::wstring& name);
// "start-end" of a Range line, both read as signed 64-bit decimals; a start past the end
// gives "end-end".
std::wstring ByteRange(const std::wstring& start, const std::wstring& end);
