#pragma once

// What the service reply targets share: the reply as the HTTP engine hands it over (the
// bytes and their UTF-8 decoding), a reader run on a fresh record, the dispatcher's road of
// an operation code, and one input's way through a target's readers and codes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "server/src/dispatch/DispatchTable.h"
#include "server/src/dispatch/OperationCodeScope.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"

namespace reply_fuzz {

// A completed reply: its bytes and the text the engine decodes from them.
struct Reply {
  std::string bytes;
  std::wstring body;
};

inline Reply MakeReply(const std::uint8_t* data, std::size_t size) {
  Reply reply{std::string(reinterpret_cast<const char*>(data), size), {}};
  reply.body = Utf8ToWide(reply.bytes);
  return reply;
}

// Skips every log record: the log unit's writer would grow a file with each input. Aborts
// unless each code has its row in the dispatcher's table (the row's source is linked in).
inline void Prepare(std::initializer_list<int> codes) {
  CLog::m_bStop = 1;
  for (int code : codes) {
    if (!CDispatchTable::Find(code)) std::abort();
  }
}

// A reader on a fresh record, whichever way it takes the reply text.
template <class Record>
void Read(int (*parse)(const std::wstring&, Record&), const std::wstring& body) {
  Record record{};
  parse(body, record);
}

template <class Record>
void Read(int (*parse)(std::wstring, Record&), const std::wstring& body) {
  Record record{};
  parse(body, record);
}

inline void Read(int (*parse)(const std::wstring&), const std::wstring& body) { parse(body); }
inline void Read(int (*parse)(std::wstring), const std::wstring& body) { parse(body); }

// The reply through the dispatcher under each code, as an engine completes a request of that
// operation: no callback and no user data, so each row builds its record and runs its reader.
inline void Dispatch(std::initializer_list<int> codes, const Reply& reply) {
  for (int code : codes) {
    OperationCodeScope scope(code);
    CServerCallBack::AsyncServerCallback(reply.body, reply.bytes, 0, nullptr, nullptr, L"");
  }
}

// One input of a target: the reply made of the bytes, every reader on its text, then the
// reply through the dispatcher under each code.
template <class... Readers>
void ReadAndDispatch(std::initializer_list<int> codes, const std::uint8_t* data, std::size_t size, Readers... readers) {
  const Reply reply = MakeReply(data, size);
  (Read(readers, reply.body), ...);
  Dispatch(codes, reply);
}

}  // namespace reply_fuzz
