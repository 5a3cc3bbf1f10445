#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the account family's targets share: a home of their own, the log unit stopped, and
// a reply handed to the result dispatcher as the HTTP engine hands it.
namespace fuzz {

// A home of the target's own (MakeHome), and the service library's logging stopped. Call it
// once, from LLVMFuzzerInitialize.
void StartReplyTarget(const char* name);

// An input as a target takes it: the first byte picks the operation, the rest is the reply.
struct ReplyInput {
  std::uint8_t pick = 0;
  std::string bytes;
};
ReplyInput SplitInput(const std::uint8_t* data, std::size_t size);

// The operation a pick stands for among count of them.
template <class T, std::size_t N>
const T& Pick(const T (&items)[N], std::uint8_t pick) {
  return items[pick % N];
}

// A reply given as a response: the header block up to and including the first blank line,
// the body after it; without a blank line it is all body under a plain "200 OK" block.
struct Response {
  std::wstring headers;
  std::string body;
};
Response SplitResponse(const std::string& bytes);

// Notes one call of a typed callback.
void NoteCall();

// Callbacks of the forms the rows call, each of the record type its row builds, so that
// the call matches the pointer's type.
template <class Record>
void OnRecord(int, const Record&) {
  NoteCall();
}
template <class Record>
void OnRecordWithData(int, const Record&, void*) {
  NoteCall();
}
template <class Record>
void OnRecordPointer(int, Record*, void*) {
  NoteCall();
}
void OnResult(int result);

// An operation of the dispatcher's table with a callback of its row's form.
struct Operation {
  int code;
  void* callback;
};
template <class F>
Operation Op(int code, F callback) {
  return {code, reinterpret_cast<void*>(callback)};
}

// Completes a request of the operation with this reply as an engine completes it: the code
// in scope, the body decoded from UTF-8, transport status 0, the operation's callback, no
// user data. Aborts unless the callback ran exactly once: a row that lets a fault of its
// reader out leaves its caller without an answer.
void Dispatch(const Operation& op, const std::string& body, const std::wstring& headers = L"HTTP/1.1 200 OK\r\n");

// A target's input through Dispatch: the first byte picks the operation (rowOf), the rest is
// the reply, taken as a bare body or as a response (SplitResponse).
using RowOfPick = const Operation& (*)(std::uint8_t pick);
void DispatchPick(RowOfPick rowOf, const std::uint8_t* data, std::size_t size);
void DispatchPickAsResponse(RowOfPick rowOf, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
