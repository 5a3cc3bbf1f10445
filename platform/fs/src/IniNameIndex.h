#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plat::fs_detail {

// Line numbers of an ini document's keys by section and key name, compared without case.
// Only ASCII names are taken: a document with other names is not indexed (some non-ASCII
// letters fold to ASCII ones), and a look-up with them is left to the document's scan.
class IniNameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  static bool Indexable(std::string_view name);

  // The first line given for a name counts.
  void Add(std::string_view section, std::string_view key, std::size_t line);
  // kNone when no line was added under these names.
  std::size_t Find(std::string_view section, std::string_view key) const;
  void Clear() { lines_.clear(); }

 private:
  static std::string KeyOf(std::string_view section, std::string_view key);

  std::unordered_map<std::string, std::size_t> lines_;
};

}  // namespace plat::fs_detail
