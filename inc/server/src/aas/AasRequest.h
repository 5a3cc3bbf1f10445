#pragma once

#include <string>

// One request of the account class, sent through the HTTP facade.
struct AasRequest {
  std::wstring url;
  std::wstring header;
  std::string body;  // the bytes as sent
  std::wstring method = L"POST";

  // Queued with the dispatcher's completion routine under code; callback and userData go
  // to the dispatcher's row. 0 taken, -1 refused (nothing follows).
  int SendAsync(int code, void* callback, void* userData) const;
  // On the calling thread: the reply decoded from UTF-8, and the transport status.
  std::wstring Send(int* status) const;

  // The body as UTF-8.
  void SetBody(const std::wstring& text);
};

// "x-ExpRoute-Code:routeCode=<account>,type=<type>\r\n" when both are not empty, else empty.
std::wstring RouteHeader(const std::wstring& account, const std::wstring& routeType);
