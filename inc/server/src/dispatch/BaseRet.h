#pragma once

#include <string>

// The common first part of most result records. The dispatcher stores the request's user
// data in pUserData; parsers store the reply's "desc" text in strDesc.
struct tagBaseRet {
  void* pUserData = nullptr;
  std::wstring strDesc;
};

// The form of a caller's callback: the result code and the operation's result record, which
// lives only for the call. It runs on an HTTP engine thread, never on the requesting one.
template <class Record>
using RequestCallback = void (*)(int result, const Record& record);

// The form of the operations that hand the request's user data back as a third argument.
template <class Record>
using RequestCallbackWithUserData = void (*)(int result, const Record& record, void* userData);
