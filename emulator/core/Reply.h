#pragma once

#include <string>
#include <utility>
#include <vector>

namespace emu {

// What a handler answers. The frame alone turns it into bytes on the wire: it gzips the
// body when the request accepts gzip and the content type is text, and it never slices
// the body for a Range header (a handler that serves ranges sets 206 and the slice itself).
struct Reply {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace emu
