#pragma once

#include <string>

#include "Push/PushSocket/XmppSocket.h"

// The push settings of section "SDK" of sdkconfig.ini, read at each sign-in:
//   "PushDomain"        the push service's domain (default "push.orvane.example"),
//   "PushDefaultHost"   the stream server an entry before the first stands for (default
//                       "127.0.0.1"),
//   "AllowPlainHttp"    1 lets the stream and the long polls, which carry the token, go
//                       without TLS (default 0),
//   "CAFile"            the CA the TLS peers are verified against besides the system's.
struct PushSettings {
  std::wstring domain = L"push.orvane.example";
  std::string defaultHost = "127.0.0.1";
  PushTransport transport;

  // The settings of the sdkconfig.ini of the program folder (with its per-user overlay).
  static PushSettings FromConfig();
};
