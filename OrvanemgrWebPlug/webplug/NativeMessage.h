#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "PlugInterface/IPlugInterface.h"

// The native-messaging door, as Chromium and Firefox speak to their hosts: each message a
// 32-bit length in the machine's byte order, then that much UTF-8 JSON, on standard input;
// the answers the same way on standard output.
//
//   {"method":"GetVersion"}                                   → {"result":"<version>"}
//   {"method":"WebCommandToOrvanemgr","login":…,"command":…,
//    "origin":"<the page's origin>"}                          → {"result":<code>}
//
// The extension adds the page's origin as the browser reported it; a message without one
// counts as a page outside the allowed origins. Anything else gets {"result":10002}.
namespace nativemessage {

inline constexpr std::size_t kMaxMessage = 1u << 20;

// True when the program was started as a browser starts a host: its first argument a
// "chrome-extension://" origin (Chromium) or the path of a host manifest (Firefox).
bool IsBrowserStart(int argc, char** argv);

std::optional<std::string> ReadMessage(std::FILE* in);
bool WriteMessage(std::FILE* out, const std::string& json);

// One message's answer; makePlug makes the object the call goes to (one per message,
// released afterwards).
std::string Answer(const std::string& message, const std::function<IPlugInterface*()>& makePlug);

// Serves messages until standard input ends; the exit status.
int Serve(std::FILE* in, std::FILE* out, const std::function<IPlugInterface*()>& makePlug);

}  // namespace nativemessage
