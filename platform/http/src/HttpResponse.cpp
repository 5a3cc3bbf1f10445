#include "HttpResponse.h"

namespace plat::http {

void HttpResponse::AddHeaderLine(std::string_view line) {
  if (line.starts_with("HTTP/")) header_.clear();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  header_.append(line);
  header_.append("\r\n");
}

}  // namespace plat::http
