/*
 * Routes a finished asynchronous request to the table row of its operation. The code comes from
 * the thread's OperationCodeScope, else from a map of callback pointers filed beforehand. The row
 * then runs on the calling thread, with neither the map's nor the table's lock held.
 */
#include "server/src/dispatch/ServerCallBack.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "server/src/dispatch/DispatchTable.h"
#include "server/src/log/Log.h"
#include "server/src/dispatch/OperationCodeScope.h"

namespace {

struct CallbackMap {
  std::mutex lock;
  std::map<void*, int> codes;
};

CallbackMap& TheMap() {
  static CallbackMap map;
  return map;
}

// The generic asynchronous request: the callback receives the status and the whole reply
// text, unparsed.
void HandOverText(const DispatchReply& reply) {
  if (reply.callback == nullptr) {
    QS_LOG(LOG_ERROR, "CServerCallBack::AsyncServerCallback", L"EN_ASYNCCLIENTHTTPSERVER.lpFunction == NULL");
    return;
  }
  reinterpret_cast<void (*)(int, const std::wstring&)>(reply.callback)(reply.status, reply.body);
}

// This initializer may run before those of the table's own source file, which works because the
// table is made on first use.
const bool kOwnRows = CDispatchTable::AddRow(EN_ASYNCCLIENTHTTPSERVER, &HandOverText);

}  // namespace

void CServerCallBack::AddCallback(void* callback, EN_CALLBACK code) {
  CallbackMap& map = TheMap();
  std::lock_guard guard(map.lock);
  map.codes.try_emplace(callback, code);
}

void CServerCallBack::AsyncServerCallback(const std::wstring& body, const std::string& bytes, int status,
                                          void* callback, void* userData, const std::wstring& headers) {
  // Declared outside the try block so that the handler can still log the code.
  int code = 0;
  try {
    code = OperationCodeScope::Current();
    if (code == 0) code = CodeFor(callback);
    if (code == 0) return;
    std::shared_ptr<const DispatchRow> row = CDispatchTable::Find(code);
    if (row) (*row)(DispatchReply{code, body, bytes, status, callback, userData, headers});
  } catch (...) {
    LogFault(callback, userData, code);
  }
}

int CServerCallBack::CodeFor(void* callback) {
  CallbackMap& map = TheMap();
  std::lock_guard guard(map.lock);
  // Uses find, not operator[], which would file a 0 for an unknown callback and so make a later
  // AddCallback keep that 0.
  auto it = map.codes.find(callback);
  return it == map.codes.end() ? 0 : it->second;
}

void CServerCallBack::LogFault(void* callback, void* userData, int code) {
  QS_LOG(LOG_ERROR, "CServerCallBack::AsyncServerCallback", L"Execption Error [%s(0x%p,%I64d,%s)]",
         "CServerCallBack::AsyncServerCallback", callback, reinterpret_cast<std::intptr_t>(userData),
         IsPortalCode(code) ? "" : OperationName(code));
}
