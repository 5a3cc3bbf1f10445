#pragma once

#include <string>

#include "server/src/dispatch/BaseRet.h"
#include "server/src/dispatch/DispatchTable.h"

// Builders of the usual table rows. A row with a result record builds the record empty,
// runs the parser only when the transport status is 0 (otherwise the status is the result),
// calls a non-null callback with the result and the record, and destroys the record when
// the callback has returned.

// Where a row puts the request's user data: nowhere, into the record's head (pUserData, or
// userData for the records whose head is named so), as the callback's third argument, or both.
enum class UserData { No, Record, Argument, Both };

// When a row stores the callback in the record's lpFunction member.
enum class CallbackMember { No, AfterParse, BeforeParse };

// The shape of a row with a result record.
struct RowForm {
  UserData userData = UserData::No;
  CallbackMember lpFunction = CallbackMember::No;
  bool userDataAfterParse = false;  // pUserData is written only once the parser has run
};

// Texts a row logs at error level; null logs nothing.
struct RowLog {
  const wchar_t* nullCallback = nullptr;   // logged in place of calling a null callback
  const wchar_t* callbackFault = nullptr;  // an exception of the callback, caught at the call
};

namespace dispatch_detail {

constexpr bool InRecord(UserData u) { return u == UserData::Record || u == UserData::Both; }
constexpr bool AsArgument(UserData u) { return u == UserData::Argument || u == UserData::Both; }

// Logs text at error level for the dispatcher; null logs nothing.
void LogRowText(const wchar_t* text);

template <class Record>
void StoreUserData(Record& record, void* userData) {
  if constexpr (requires { record.pUserData; }) {
    record.pUserData = userData;
  } else {
    record.userData = userData;
  }
}

template <class Record>
void StoreCallback(Record& record, void* callback) {
  record.lpFunction = reinterpret_cast<decltype(record.lpFunction)>(callback);
}

// Runs call (the call of a non-null callback), catching what it throws when the row logs
// callback faults.
template <class Call>
void RunCallback(const RowLog& log, Call call) {
  if (log.callbackFault == nullptr) return call();
  try {
    call();
  } catch (...) {
    LogRowText(log.callbackFault);
  }
}

template <RowForm Form, class Record>
void CallBack(const DispatchReply& reply, int result, const Record& record, const RowLog& log) {
  if (reply.callback == nullptr) return LogRowText(log.nullCallback);
  RunCallback(log, [&] {
    if constexpr (AsArgument(Form.userData)) {
      reinterpret_cast<RequestCallbackWithUserData<Record>>(reply.callback)(result, record, reply.userData);
    } else {
      reinterpret_cast<RequestCallback<Record>>(reply.callback)(result, record);
    }
  });
}

}  // namespace dispatch_detail

// A row with a result record of type Record, filled by parse(reply, record), which returns
// the result code. For parsers that take more of the reply than its body.
template <RowForm Form, class Record, class Parse>
DispatchRow RecordRowWith(Parse parse, RowLog log = {}) {
  using namespace dispatch_detail;
  return [parse, log](const DispatchReply& reply) {
    Record record{};
    if constexpr (InRecord(Form.userData) && !Form.userDataAfterParse) StoreUserData(record, reply.userData);
    if constexpr (Form.lpFunction == CallbackMember::BeforeParse) StoreCallback(record, reply.callback);
    const int result = reply.status == 0 ? parse(reply, record) : reply.status;
    if constexpr (InRecord(Form.userData) && Form.userDataAfterParse) StoreUserData(record, reply.userData);
    if constexpr (Form.lpFunction == CallbackMember::AfterParse) StoreCallback(record, reply.callback);
    CallBack<Form>(reply, result, record, log);
  };
}

// The same for the parsers that take the reply body (by reference or as a copy) and the record.
template <RowForm Form = RowForm{}, class Record>
DispatchRow RecordRow(int (*parse)(const std::wstring& body, Record& record), RowLog log = {}) {
  return RecordRowWith<Form, Record>([parse](const DispatchReply& r, Record& rec) { return parse(r.body, rec); }, log);
}

template <RowForm Form = RowForm{}, class Record>
DispatchRow RecordRow(int (*parse)(std::wstring body, Record& record), RowLog log = {}) {
  return RecordRowWith<Form, Record>([parse](const DispatchReply& r, Record& rec) { return parse(r.body, rec); }, log);
}

// A row without a record: the callback takes the result code alone, parse(body) when the
// transport status is 0.
DispatchRow ResultRow(int (*parse)(const std::wstring& body), RowLog log = {});
