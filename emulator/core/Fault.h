#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace emu {

enum class FaultAction {
  Code,    // reply <result resultCode="value"/> without running the handler
  Status,  // reply HTTP status value with an empty body, without running the handler
  Delay,   // wait value ms, then serve the request normally
  Drop,    // close the connection: without a reply, or after afterBytes of the reply body
  Redirect,  // reply HTTP value (a 3xx) with Location: location, without running the handler
  Oversize,  // reply 200 with a body of bytes of XML text made as it is sent, without the handler
};

// A scripted fault for requests to one path, optionally only those whose XML root
// element is root.
struct Fault {
  std::string path;  // ending in '*': every path that starts with the part before it
  std::string root;
  FaultAction action = FaultAction::Code;
  int value = 0;
  std::int64_t afterBytes = -1;  // Drop: -1 closes before any reply byte
  bool once = true;              // false: applies until the next reset
  int skip = 0;                  // the first skip matching requests pass untouched
  std::string location = "";     // Redirect: the address the reply sends the client to
  std::int64_t bytes = 0;        // Oversize: the length of the body
  bool announceLength = true;    // Oversize: false sends the body in chunks, without a length
};

// Reads the JSON body of POST /__admin/faults:
//   {"path": "/p", "root": "op", "action": "code", "code": 9304, "repeat": "once"}
//   action "status" takes "status" (100-599); "delay" takes "ms" (0-600000);
//   "drop" takes an optional "afterBytes"; "redirect" takes "location" (an absolute URL)
//   and an optional "status" (301, 302, 303, 307 or 308; 302 by default); "oversize" takes
//   "bytes" (1 to 2^40) and an optional "length" (true by default); "repeat" is "once"
//   (default) or "always";
//   an optional "skip" (0 to 1000000) lets that many matching requests pass first.
// nullopt with a reason in *error when the text is not such a fault.
std::optional<Fault> ParseFault(const std::string& json, std::string* error);

}  // namespace emu
