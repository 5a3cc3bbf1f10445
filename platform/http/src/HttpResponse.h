#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plat/http/IHttpResponse.h"

namespace plat::http {

// The reply record a request owns; filled by its transfer.
class HttpResponse final : public IHttpResponse {
 public:
  const std::string& getResponseHeader() const override { return header_; }
  const std::string& getResponseBody() const override { return body_; }

  // One header line as curl hands it; a status line starts a new block, and every line is
  // stored ended by CR LF.
  void AddHeaderLine(std::string_view line);
  // Appends to the body, which may grow to limit bytes: a body past a few hundred KiB takes
  // room for the whole limit at once (pages not written stay untouched), so that growing
  // never holds an old and a new copy of a large body at the same time.
  void AppendBody(const char* data, std::size_t length, std::size_t limit);
  // Drops the body received so far and gives its memory back to the system.
  void DropBody();

 private:
  std::string header_;
  std::string body_;
};

}  // namespace plat::http
