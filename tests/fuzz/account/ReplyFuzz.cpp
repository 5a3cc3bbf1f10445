/*
 * Common driver of the reply fuzz targets: it cuts the input into a row pick and a reply, then
 * passes the reply to the dispatcher under that row's operation code. The typed callbacks report
 * through NoteCall, and Dispatch checks the shared counter afterwards.
 */
#include "ReplyFuzz.h"

#include <cstdlib>

#include "FuzzHome.h"
#include "server/src/dispatch/OperationCodeScope.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"

namespace fuzz {

namespace {

// Calls of the typed callbacks; the dispatcher calls them on the calling thread.
int& Calls() {
  static int calls = 0;
  return calls;
}

}  // namespace

void StartReplyTarget(const char* name) {
  MakeHome(name);
  CLog::StopLogInstance(nullptr);
}

ReplyInput SplitInput(const std::uint8_t* data, std::size_t size) {
  ReplyInput input;
  // Empty input keeps the default pick and bytes, as there is no first byte to read.
  if (size == 0) return input;
  input.pick = data[0];
  input.bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  return input;
}

Response SplitResponse(const std::string& bytes) {
  const std::size_t blank = bytes.find("\r\n\r\n");
  if (blank == std::string::npos) return {L"HTTP/1.1 200 OK\r\n", bytes};
  // The blank line stays with the headers: in "A: b\r\n\r\nhi" it is found at 4, so the first 8
  // bytes are headers and "hi" is the body.
  return {Utf8ToWide(bytes.substr(0, blank + 4)), bytes.substr(blank + 4)};
}

void NoteCall() { ++Calls(); }

void OnResult(int) { NoteCall(); }

void Dispatch(const Operation& op, const std::string& body, const std::wstring& headers) {
  const std::wstring text = Utf8ToWide(body);
  Calls() = 0;
  {
    OperationCodeScope scope(op.code);
    CServerCallBack::AsyncServerCallback(text, body, 0, op.callback, nullptr, headers);
  }
  // Neither a lost reply (0) nor a repeated one (2) passes; aborting makes the fuzzer keep the
  // input.
  if (Calls() != 1) std::abort();
}

void DispatchPick(RowOfPick rowOf, const std::uint8_t* data, std::size_t size) {
  const ReplyInput input = SplitInput(data, size);
  Dispatch(rowOf(input.pick), input.bytes);
}

void DispatchPickAsResponse(RowOfPick rowOf, const std::uint8_t* data, std::size_t size) {
  const ReplyInput input = SplitInput(data, size);
  const Response response = SplitResponse(input.bytes);
  Dispatch(rowOf(input.pick), response.body, response.headers);
}

}  // namespace fuzz
