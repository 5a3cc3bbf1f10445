#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace emu {

class BodyFile;
class BodySink;

// One request as the emulator received it. A GET that carried a body keeps its method and
// its body; a gzip-encoded request body is already decoded. A body of more than
// BodyReceiver::kWholeBytes is in bodyFile, body being empty; handlers of routes that do not
// take such files get it whole in body. A route that streams its bodies gets the body in its
// sink, and in body as well while it is at most BodyReceiver::kWholeBytes.
struct Request {
  std::string method;
  std::string path;
  std::string query;  // raw, without the '?'
  std::multimap<std::string, std::string> params;  // decoded query parameters
  std::vector<std::pair<std::string, std::string>> headers;  // sorted by name, repeats in order
  std::string body;
  std::shared_ptr<const BodyFile> bodyFile;  // a large body, its file kept while a holder lives
  std::shared_ptr<BodySink> sink;            // the sink that took a streamed body
  std::string scheme;      // "http" or "https"
  std::string peer;        // remote address
  std::string xmlRoot;     // root element of an XML body, empty otherwise
  std::vector<std::string> matches;  // captures of the route's path pattern

  // First header of that name (compared without case); empty when absent.
  std::string Header(const std::string& name) const;
  std::uint64_t BodySize() const;
  // First query parameter of that name; empty when absent.
  std::string Param(const std::string& name) const;
};

}  // namespace emu
