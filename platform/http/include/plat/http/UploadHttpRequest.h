#pragma once

#include "plat/Export.h"
#include "plat/http/HttpRequest.h"

namespace plat::http {

// A request whose body comes from a read function (POST unless another method is set).
// Without a Content-Length header the body is sent in chunks; with one, it must be the
// exact number of bytes the read function will give.
// Exported: the library tells the kinds of request apart by their type information.
class ORVANE_EXPORT UploadHttpRequest : public HttpRequest {
 public:
  void setReadFunc(ReadFunc read) { read_ = read; }

 private:
  friend class Transfer;
  ReadFunc read_ = nullptr;
};

}  // namespace plat::http
