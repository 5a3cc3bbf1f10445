#pragma once

#include <optional>
#include <string>

#include "plat/XmlCursor.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"

// The content class's request frame and reply reading, shared by its source files.
CRequestFrame& ContentFrame();

// What a reader returns for a reply without "result".
inline constexpr int kContentAsyncMissing = -50;  // operations with an asynchronous form
inline constexpr int kContentSyncMissing = -1;    // synchronous-only operations

// The content envelope: without "result", `missing`; otherwise the decimal value of its
// resultCode (0 when absent), and when that is 0 the result of read(xml) with the main
// position on "result". No log record.
template <class Read>
int ReadContentReply(const std::wstring& reply, int missing, Read read) {
  plat::XmlCursor xml;
  if (!CReplyEnvelope::FindResult(reply, xml)) return missing;
  const int code = CReplyEnvelope::ResultCode(xml.GetAttrib(L"resultCode"));
  return code != 0 ? code : read(xml);
}

// The operation code of the requests that have no asynchronous form.
inline constexpr EN_CALLBACK kSyncOnly = static_cast<EN_CALLBACK>(0);

// The road of the synchronous-only operations: the reader runs on whatever came back, an
// empty text when the exchange failed. Before init the frame's result, nothing sent.
template <class Ret, class Reader>
int CallContentBodyOnly(const FrameRequest& request, Ret& ret, Reader reader) {
  std::wstring reply;
  const std::optional<int> failed = ContentFrame().Send(request, CallForm::Sync(), reply);
  if (failed && !ContentFrame().IsInit()) return *failed;
  return reader(failed ? std::wstring() : reply, ret);
}

// A reply adapter: a fresh record of Ret, read when status is 0, then a non-null callback
// with the status (or the reader's result), a pointer to the record and userData if any.
template <class Ret, class Parse, class... UserData>
void DeliverContentReply(const std::wstring& reply, int status, void* callback, Parse parse, UserData... userData) {
  Ret ret{};
  const int result = status == 0 ? parse(reply, ret) : status;
  if (callback != nullptr) reinterpret_cast<void (*)(int, Ret*, UserData...)>(callback)(result, &ret, userData...);
}

// Before init: one "Not Init!" record naming operation and true, for the operations whose
// result then differs from the frame's.
bool ContentNotInit(const char* operation);

// Adds the dispatcher rows of the content's operation codes (2000 to 2008); true when all
// were added. Runs once, when the library loads.
bool AddContentRows();
