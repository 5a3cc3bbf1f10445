#pragma once

#include <string>

#include "core/IniText.h"

namespace emu {

// Where the emulator answers, as the client's configuration names it.
struct EmulatorAddresses {
  int httpPort = 0;
  int httpsPort = 0;
  std::string caFile;  // absolute path of the CA certificate to trust
  int pushPort = 0;       // the push service's XMPP stream over TLS
  int pushPlainPort = 0;  // the same without TLS

  std::string HttpBase() const;   // http://127.0.0.1:P
  std::string HttpsBase() const;  // https://127.0.0.1:Q
};

// Section "SDK" entries of sdkconfig.ini that send the client to the emulator. A family
// that serves requests the client sends to another configured address adds its key here.
IniEntries SdkConfigEntries(const EmulatorAddresses& addresses);

// Section "ORVANEMGR" entries of Config.ini: the service's web pages the client opens
// signed in, served by the emulator under /web/ (families/WebPageFamily.cpp).
IniEntries WebPageEntries(const EmulatorAddresses& addresses);

// Makes dir a client home as ORVANEMGR_HOME=dir lays it out (config, data, data/log,
// documents, runtime, machine; mode 0700) and sets the SdkConfigEntries in
// dir/config/sdkconfig.ini and the WebPageEntries in dir/config/Config.ini, keeping what
// else the files hold. 0 or an errno value.
int PrepareClientHome(const std::string& dir, const EmulatorAddresses& addresses);

}  // namespace emu
