/*
 * Finds the line number of a key through one hash table whose text joins section and key name in
 * lower case. Add and Find build that text the same way, which is what makes look-ups ignore case.
 */
#include "IniNameIndex.h"

namespace plat::fs_detail {

namespace {

void AppendLower(std::string& out, std::string_view name) {
  for (char c : name) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

}  // namespace

bool IniNameIndex::Indexable(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Names hold no line break, so one separates them.
std::string IniNameIndex::KeyOf(std::string_view section, std::string_view key) {
  std::string text;
  text.reserve(section.size() + key.size() + 1);
  AppendLower(text, section);
  // Keeps "ab" with "c" apart from "a" with "bc", which would both read "abc".
  text += '\n';
  AppendLower(text, key);
  return text;
}

void IniNameIndex::Add(std::string_view section, std::string_view key, std::size_t line) {
  // emplace leaves an existing entry alone, so a later duplicate does not displace the first line.
  lines_.emplace(KeyOf(section, key), line);
}

std::size_t IniNameIndex::Find(std::string_view section, std::string_view key) const {
  auto it = lines_.find(KeyOf(section, key));
  return it == lines_.end() ? kNone : it->second;
}

}  // namespace plat::fs_detail
