#include "Package/PackageArgs.h"

#include <strings.h>

#include "Contract/SetupContract.h"

namespace {

bool HasPrefix(const std::string& arg, const char* prefix) {
  const std::size_t length = std::char_traits<char>::length(prefix);
  return arg.size() >= length && ::strncasecmp(arg.c_str(), prefix, length) == 0;
}

std::string ValueAfter(const std::string& arg, const char* prefix) {
  std::string value = arg.substr(std::char_traits<char>::length(prefix));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

bool IsSwitch(const std::string& arg, const char* name) { return ::strcasecmp(arg.c_str(), name) == 0; }

}  // namespace

bool ParsePackageArgs(const std::vector<std::string>& args, PackageArgs* out, std::string* problem) {
  using namespace setupcontract;
  *out = PackageArgs();
  for (const std::string& arg : args) {
    if (HasPrefix(arg, kDirSwitch)) {
      out->dir = ValueAfter(arg, kDirSwitch);
    } else if (HasPrefix(arg, kLogSwitch)) {
      out->log = ValueAfter(arg, kLogSwitch);
    } else if (IsSwitch(arg, kVerySilent)) {
      out->verySilent = true;
    } else if (IsSwitch(arg, kNoRestart)) {
      out->noRestart = true;
    } else {
      *problem = "unknown argument: " + arg;
      return false;
    }
  }
  if (out->dir.empty() || out->dir.front() != '/') {
    *problem = "the install folder (/DIR=) must be an absolute path";
    return false;
  }
  if (!out->log.empty() && out->log.front() != '/') {
    *problem = "the log file (/LOG=) must be an absolute path";
    return false;
  }
  return true;
}
