#pragma once

#include <string>

// The command line of qs-request:
//   qs-request [--async] [--method M] [--headers FILE] [--body FILE] URL
struct RequestOptions {
  bool async = false;
  std::string method = "GET";
  std::string headersFile;  // header lines, one a line
  std::string bodyFile;     // the body's bytes as they are
  std::string url;
};

extern const char kRequestUsage[];

// false and the reason when the arguments do not fit the usage.
bool ParseRequestOptions(int argc, const char* const* argv, RequestOptions& options, std::string& error);
