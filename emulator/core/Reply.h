#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ReplySource.h"

namespace emu {

// What a handler answers. The frame alone turns it into bytes on the wire: it gzips the
// body when the request accepts gzip and the content type is text, and it never slices
// the body for a Range header (a handler that serves ranges sets 206 and the slice itself).
// A large body comes from a source read as it is sent, never gzipped; body is empty then.
struct Reply {
  int status = 200;
  std::string contentType;
  std::string body;
  std::shared_ptr<const ReplySource> source;
  // A source's body goes out in chunks without a length (the library may then gzip a text
  // body for a request that admits it).
  bool chunked = false;
  std::vector<std::pair<std::string, std::string>> headers;

  std::uint64_t BodySize() const { return source ? source->Size() : body.size(); }
};

}  // namespace emu
