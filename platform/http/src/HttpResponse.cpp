/*
 * Collects a reply's header and body as curl hands them over in pieces.
 */
#include "HttpResponse.h"

#include <malloc.h>

#include <algorithm>

namespace plat::http {

void HttpResponse::AddHeaderLine(std::string_view line) {
  // After a redirect just the last reply's header is left.
  if (line.starts_with("HTTP/")) header_.clear();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  header_.append(line);
  header_.append("\r\n");
}

void HttpResponse::AppendBody(const char* data, std::size_t length, std::size_t limit) {
  constexpr std::size_t kGrowAlone = std::size_t{256} << 10;
  const std::size_t needed = body_.size() + length;
  if (needed > body_.capacity() && needed > kGrowAlone) body_.reserve(std::max(needed, limit));
  body_.append(data, length);
}

void HttpResponse::DropBody() {
  // A clear would keep the capacity; swapping with an empty string frees it.
  std::string().swap(body_);
  malloc_trim(0);
}

}  // namespace plat::http
