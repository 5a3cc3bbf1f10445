#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "IniDocument.h"
#include "IniLocation.h"

namespace plat::fs_detail {

// What a reader sees of an ini file: the per-user copy over the program folder's copy,
// key by key. Each file is read (or taken from the cache) once, when the view is made.
class IniView {
 public:
  static IniView Load(const IniLocation& where);

  bool Found() const { return found_; }  // some copy exists
  // The key's line with a value: the per-user copy's, else the program folder's.
  const IniDocument::Line* Find(std::string_view section, std::string_view key) const;
  // Listings give the per-user copy's names as they stand in the file (duplicates
  // included), then the names of the program folder's copy that the per-user copy lacks.
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // "key=value" (or "key" for a line without '='), values as stored, quotes kept.
  std::vector<std::string> SectionLines(std::string_view section) const;

 private:
  std::shared_ptr<const IniDocument> user_;
  std::shared_ptr<const IniDocument> base_;
  bool found_ = false;
};

}  // namespace plat::fs_detail
