/*
 * Reads the command line in one pass into RequestOptions and stops at the first argument that does
 * not fit.
 */
#include "RequestOptions.h"

#include <string_view>

const char kRequestUsage[] = "usage: qs-request [--async] [--method M] [--headers FILE] [--body FILE] URL\n";

namespace {

// The option's value in value; false when it has none.
bool TakeValue(int argc, const char* const* argv, int& i, std::string& value, std::string& error) {
  if (i + 1 >= argc) {
    error = std::string(argv[i]) + " needs a value";
    return false;
  }
  // Moves the caller's index on, so the loop does not see the value as an argument. It is taken as
  // it stands: "--method --async" sets the method to "--async".
  value = argv[++i];
  return true;
}

std::string* ValueOption(std::string_view name, RequestOptions& options) {
  if (name == "--method") return &options.method;
  if (name == "--headers") return &options.headersFile;
  if (name == "--body") return &options.bodyFile;
  return nullptr;
}

}  // namespace

bool ParseRequestOptions(int argc, const char* const* argv, RequestOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string* value = ValueOption(argument, options);
    if (argument == "--async") {
      options.async = true;
    } else if (value != nullptr) {
      if (!TakeValue(argc, argv, i, *value, error)) return false;
    } else if (argument.starts_with("--") || !options.url.empty()) {
      error = "unexpected argument " + std::string(argument);
      return false;
    } else {
      options.url = argument;
    }
  }
  // Success is judged by error alone, so the caller must pass it in empty.
  if (options.url.empty()) error = "no URL";
  return error.empty();
}
