#pragma once

#include "plat/Export.h"
#include "plat/http/HttpRequest.h"

namespace plat::http {

// A request whose body goes to a write function instead of the response.
// Exported: the library tells the kinds of request apart by their type information.
class ORVANE_EXPORT DownloadHttpRequest : public HttpRequest {
 public:
  // Called for each received block of a reply with a status from 200 to 399. Without one
  // the body is dropped.
  void setWriteFunc(WriteFunc write) { write_ = write; }

 private:
  friend class Transfer;
  WriteFunc write_ = nullptr;
};

}  // namespace plat::http
