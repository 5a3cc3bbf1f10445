/*
 * Looks up headers and query parameters, giving an empty string when absent, and finds the body's
 * size wherever the body is kept.
 */
#include "core/Request.h"

#include <strings.h>

#include "core/BodyFile.h"
#include "core/BodySink.h"

namespace emu {

std::string Request::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (::strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

std::uint64_t Request::BodySize() const {
  if (bodyFile) return bodyFile->Size();
  // The sink goes before body, which stays empty for a large streamed request.
  return sink ? sink->Size() : body.size();
}

std::string Request::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

}  // namespace emu
