#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace emu {

// One request as the emulator received it. A GET that carried a body keeps its method and
// its body; a gzip-encoded request body is already decoded.
struct Request {
  std::string method;
  std::string path;
  std::string query;  // raw, without the '?'
  std::multimap<std::string, std::string> params;  // decoded query parameters
  std::vector<std::pair<std::string, std::string>> headers;  // sorted by name, repeats in order
  std::string body;
  std::string scheme;      // "http" or "https"
  std::string peer;        // remote address
  std::string xmlRoot;     // root element of an XML body, empty otherwise
  std::vector<std::string> matches;  // captures of the route's path pattern

  // First header of that name (compared without case); empty when absent.
  std::string Header(const std::string& name) const;
  // First query parameter of that name; empty when absent.
  std::string Param(const std::string& name) const;
};

}  // namespace emu
