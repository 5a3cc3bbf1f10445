/*
 * Reads the distribution's name and version from os-release text and the word width from uname.
 * Each call reads its source again, as nothing is cached. A value passes through Unquote and then
 * Printable before it is widened.
 */
#include "server/src/aas/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "text/CodePage.h"

namespace {

std::string OsReleaseText() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  return {};
}

std::string Unquote(const std::string& raw) {
  if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') || raw.back() != raw.front()) return raw;
  const bool escapes = raw.front() == '"';
  std::string value;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    // The bound keeps a backslash from consuming the closing quote: in "a\" the backslash is the
    // last inner character, so it stays as text.
    if (escapes && raw[i] == '\\' && i + 2 < raw.size()) ++i;
    value += raw[i];
  }
  return value;
}

// The text becomes a header value: control characters are dropped.
std::string Printable(const std::string& text) {
  std::string out;
  // Unsigned, so that UTF-8 bytes from 0x80 up pass the test below; as negative values they would
  // be dropped.
  for (unsigned char c : text) {
    if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

std::string SystemInfo::OsReleaseValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Matching from the line start with "=" included keeps NAME from matching PRETTY_NAME; the
    // first match wins.
    if (line.compare(0, key.size() + 1, key + "=") == 0) return Printable(Unquote(line.substr(key.size() + 1)));
  }
  return {};
}

int SystemInfo::BitsOfMachine(const std::string& machine) {
  // s390x is 64-bit although its name lacks "64"; "i686" gives 32.
  return machine.find("64") != std::string::npos || machine == "s390x" ? 64 : 32;
}

std::wstring SystemInfo::Name() {
  std::string name = OsReleaseValue(OsReleaseText(), "NAME");
  utsname uts{};
  if (name.empty() && ::uname(&uts) == 0) name = uts.sysname;
  return Utf8ToWide(name);
}

std::wstring SystemInfo::VersionMark() { return Utf8ToWide(OsReleaseValue(OsReleaseText(), "VERSION_ID")); }

int SystemInfo::Bits() {
  utsname uts{};
  return ::uname(&uts) == 0 ? BitsOfMachine(uts.machine) : 32;
}
