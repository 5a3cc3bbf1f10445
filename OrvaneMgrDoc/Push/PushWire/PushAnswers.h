#pragma once

#include <string>
#include <string_view>

// What the push clients read of the service's answers besides the events.

// The ping interval a "success" stanza sets, in seconds: the decimal value of its attribute
// "heartbeat"; 0 without one or for a value that is no number; at most kMaxHeartbeat.
inline constexpr int kMaxHeartbeat = 24 * 3600;
int ReadHeartbeat(std::wstring_view stanza);

// A long-poll answer.
struct BoshAnswer {
  bool isBody = false;      // the root is a body element
  std::wstring sid;         // its "sid"
  bool terminated = false;  // its "type" is "terminate": the session is over
  bool refused = false;     // it carries a "failure" element: authentication refused
};
BoshAnswer ReadBoshAnswer(std::wstring_view answer);
