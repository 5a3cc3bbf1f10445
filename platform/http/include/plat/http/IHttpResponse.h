#pragma once

#include <string>

namespace plat::http {

// The reply of a request, owned by its HttpRequest and valid as long as the request.
// Filled on the thread that carries the transfer; read it in the request's own data
// functions and callbacks.
class IHttpResponse {
 public:
  // The last response's header block, status line first, each line ended by CR LF and the
  // block by an empty line. After redirects or a proxy tunnel only the final response's
  // block is kept. Complete before the first call of a download's write function.
  virtual const std::string& getResponseHeader() const = 0;
  // The body as received (inflated when the request asked for gzip). Empty for downloads,
  // whose body goes to the write function only, and for failed statuses.
  virtual const std::string& getResponseBody() const = 0;
  virtual ~IHttpResponse() = default;
};

}  // namespace plat::http
