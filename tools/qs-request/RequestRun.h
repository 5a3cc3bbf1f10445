#pragma once

#include <string>

#include "RequestOptions.h"

// What came back: the transport status (0 when a reply arrived), the response header block
// and the body's bytes.
struct RequestReply {
  int status = -1;
  std::string headers;
  std::string body;
};

// Sends the request through CHttpX, synchronously or asynchronously, and waits for the
// reply (an asynchronous one at most ten minutes; status -1 when none came). false and the
// reason when a file of the options cannot be read.
bool RunRequest(const RequestOptions& options, RequestReply& reply, std::string& error);

// "status\n", the header block, a blank line and the body.
std::string FormatReply(const RequestReply& reply);
