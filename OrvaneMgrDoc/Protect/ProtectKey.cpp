/*
 * Derives the 16 key bytes in two digests: the first turns the machine id into a short tag, the
 * second runs over that tag and the configured phrase. Nothing is cached here, so each call reads
 * the id file and the phrase again.
 */
#include "Protect/ProtectKey.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "Protect/Md5Text.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kMachineIdDigits = 32;
constexpr std::size_t kMachineTagChars = 6;
constexpr const char* kMachineTagPrefix = "OrvaneMgr machine tag:";
// systemd's file, then the D-Bus copy on systems without systemd.
constexpr const char* kMachineIdFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

std::string MachineTag() {
  for (const char* file : kMachineIdFiles) {
    std::string tag = MachineTagFromFile(file);
    if (!tag.empty()) return tag;
  }
  return {};
}

std::string PassPhrase() {
  std::wstring dir;
  if (!Untils::GetModuleDir(dir)) return {};
  return plat::ToUtf8(plat::IniGetString(dir + L"/sdkconfig.ini", L"SDK", L"PwdKeyPhrase"));
}

}  // namespace

std::string MachineTagFromFile(const std::string& path) {
  std::ifstream file(path);
  std::string id;
  // getline keeps a carriage return, so an id line ending in CR LF counts 33 characters and is
  // turned away.
  if (!file || !std::getline(file, id) || id.size() != kMachineIdDigits ||
      !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
    return {};
  return Md5Text(kMachineTagPrefix + id, true).substr(0, kMachineTagChars);
}

bool BuildProtectKey(ProtectKey& key) {
  const std::string phrase = PassPhrase();
  if (phrase.empty()) return false;
  const std::string text = Md5Text(MachineTag() + phrase, true);
  // The key bytes are the characters themselves, not the values they encode: a digest starting
  // "3F" gives 0x33, 0x46. An empty digest ends here.
  if (text.size() < key.size()) return false;
  std::copy_n(text.begin(), key.size(), key.begin());
  return true;
}
