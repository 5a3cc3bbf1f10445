/*
 * Reads the argument list as flag and value pairs. Each flag is looked up in a table whose setter
 * stores the value in Options and tells whether it is acceptable. Rules that involve more than one
 * flag wait until all pairs are read, so the flags may come in any order.
 */
#include "core/Options.h"

#include <charconv>

namespace emu {

const char kUsage[] =
    "usage: cloud-emulator --data DIR --state FILE [--port P] [--https-port Q] [--seed demo]\n"
    "                      [--client-home DIR [--remember demo]]\n";

namespace {

// The number must fill the whole text: "80x", "+80" and an empty value fail, as does one too large
// for int. A number outside 0..max is still written to *port before it is refused.
bool ParsePort(const std::string& text, int max, int* port) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, *port);
  return ec == std::errc() && at == end && *port >= 0 && *port <= max;
}

using Setter = bool (*)(const std::string& value, Options* options);

struct Flag {
  const char* name;
  Setter set;
};

// A setter stores its value before judging it, so after a failure Options may hold the refused
// value. A flag given twice keeps the later value.
constexpr Flag kFlags[] = {
    {"--data", [](const std::string& v, Options* o) { o->dataDir = v; return !v.empty(); }},
    {"--state", [](const std::string& v, Options* o) { o->stateFile = v; return !v.empty(); }},
    {"--port", [](const std::string& v, Options* o) { return ParsePort(v, 65535, &o->httpPort); }},
    {"--https-port", [](const std::string& v, Options* o) { return ParsePort(v, 65535, &o->httpsPort); }},
    {"--seed", [](const std::string& v, Options* o) { o->seedDemo = v == "demo"; return o->seedDemo; }},
    {"--client-home", [](const std::string& v, Options* o) { o->clientHome = v; return !v.empty(); }},
    {"--remember", [](const std::string& v, Options* o) { o->rememberDemo = v == "demo"; return o->rememberDemo; }},
};

const Flag* FindFlag(const std::string& name) {
  for (const Flag& flag : kFlags) {
    if (name == flag.name) return &flag;
  }
  return nullptr;
}

}  // namespace

int Options::HttpsPort() const {
  if (httpsPort >= 0) return httpsPort;
  // Port 8080 gives 8081, but 0 stays 0, since 0 + 1 would ask for port 1 instead of a free one.
  return httpPort == 0 ? 0 : httpPort + 1;
}

bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
  *options = Options();
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const Flag* flag = FindFlag(args[i]);
    if (!flag) {
      *error = "unknown argument " + args[i];
      return false;
    }
    // The bound is tested first, so a flag that comes last without a value never reads past the
    // end of args.
    if (i + 1 == args.size() || !flag->set(args[i + 1], options)) {
      *error = std::string("bad or missing value for ") + flag->name;
      return false;
    }
  }
  if (options->dataDir.empty() || options->stateFile.empty()) {
    *error = "--data and --state are required";
    return false;
  }
  if (options->rememberDemo && (options->clientHome.empty() || !options->seedDemo)) {
    *error = "--remember demo needs --client-home and --seed demo";
    return false;
  }
  // ParsePort already limits an explicit port, so this catches just the derived one: 65535 + 1.
  if (options->HttpsPort() > 65535) {
    *error = "--port 65535 needs --https-port";
    return false;
  }
  return true;
}

}  // namespace emu
