#include <iostream>

#include "RequestOptions.h"
#include "RequestRun.h"

// Exit codes: 0 a reply arrived (status 0), 1 the request failed, 2 a bad command line or
// an unreadable file.
int main(int argc, char** argv) {
  RequestOptions options;
  std::string error;
  if (!ParseRequestOptions(argc, argv, options, error)) {
    std::cerr << "qs-request: " << error << "\n" << kRequestUsage;
    return 2;
  }
  RequestReply reply;
  if (!RunRequest(options, reply, error)) {
    std::cerr << "qs-request: " << error << "\n";
    return 2;
  }
  std::cout << FormatReply(reply) << std::flush;
  return reply.status == 0 ? 0 : 1;
}
