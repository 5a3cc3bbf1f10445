#pragma once

#include <string>
#include <vector>

namespace emu {

// The command line:
//   cloud-emulator --data DIR --state FILE [--port P] [--https-port Q] [--seed demo]
//                  [--client-home DIR [--remember demo]]
// --port 0 (the default) picks free ports for both; --port P serves HTTP on P and HTTPS on
// P + 1 unless --https-port names another.
struct Options {
  std::string dataDir;
  std::string stateFile;
  int httpPort = 0;
  int httpsPort = -1;  // -1: follows httpPort
  bool seedDemo = false;
  std::string clientHome;
  bool rememberDemo = false;  // the client home remembers the demo account (no password)

  int HttpsPort() const;
};

extern const char kUsage[];

// args without the program name. False with the reason in *error for a wrong command line.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

}  // namespace emu
