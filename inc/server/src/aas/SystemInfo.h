#pragma once

#include <string>

// What the client's identification reports of the system: the distribution's name and
// version from os-release (/etc/os-release, else /usr/lib/os-release) and the word width
// of the machine uname names.
class SystemInfo {
 public:
  SystemInfo() = delete;

  // NAME of os-release ("Debian GNU/Linux"); the kernel's name (uname) when there is none.
  static std::wstring Name();
  // VERSION_ID of os-release ("13"); empty when there is none.
  static std::wstring VersionMark();
  // 64 for a 64-bit machine ("x86_64", "aarch64", ...), else 32.
  static int Bits();

  // The value of key in os-release text: shell-style quotes removed, backslash escapes
  // inside double quotes resolved, control characters dropped; empty when the key is missing.
  static std::string OsReleaseValue(const std::string& text, const std::string& key);
  static int BitsOfMachine(const std::string& machine);
};
