#pragma once

#include <string>

// How the certificate request reaches the account server; tests put a fake in its place
// (CCertStore::SetTransport).
class ICertTransport {
 public:
  virtual ~ICertTransport() = default;

  // A GET of url on the calling thread: 0 with the reply body decoded from UTF-8, or the
  // transport status (the body then is empty).
  virtual int Get(const std::wstring& url, std::wstring* body) = 0;

  // A GET of url whose reply goes to the result dispatcher under the certificate request's
  // operation code, which parses it and calls callback with userData in the record. 0 when
  // the request was taken, -1 when refused (no callback follows).
  virtual int GetAsync(const std::wstring& url, void* callback, void* userData) = 0;
};

// The transport of the service library: the HTTP facade CHttpX. Lives for the process.
ICertTransport& HttpCertTransport();
