#pragma once

#include <string>

// A completed asynchronous request as the dispatcher hands it to a row of its table: the
// arguments of the completion routine and the request's operation code. Everything it
// refers to is valid only during the call.
struct DispatchReply {
  int code;
  const std::wstring& body;     // decoded from UTF-8
  const std::string& bytes;     // the body's bytes
  int status;                   // transport status, 0 when a reply arrived
  void* callback;               // the caller's callback, as the request carried it
  void* userData;
  const std::wstring& headers;  // the response header block
};
