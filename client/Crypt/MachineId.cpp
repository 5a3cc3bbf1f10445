/*
 * Reads a file's first line, checks that it is a 32-digit id and returns the start of a prefixed
 * MD5.
 */
#include "Crypt/MachineId.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "Crypt/Hex.h"

namespace {

constexpr std::size_t kIdDigits = 32;
constexpr std::size_t kTagChars = 6;
constexpr const char* kIdPrefix = "OrvaneMgr machine tag:";

bool IsMachineId(const std::string& text) {
  return text.size() == kIdDigits &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

int MachineIdFromFile(const std::string& path, std::string& out) {
  std::ifstream file(path);
  std::string id;
  // getline drops the line feed; other trailing characters would raise the length above 32 and be
  // refused.
  if (!file || !std::getline(file, id) || !IsMachineId(id)) return -1;
  const std::string tag = Md5HexCase(kIdPrefix + id, true);
  if (tag.size() < kTagChars) return -1;
  out = tag.substr(0, kTagChars);
  return 0;
}
