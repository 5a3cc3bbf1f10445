/*
 * Answers reads from two parsed documents, the per-user copy and the program folder's, with the
 * per-user copy taking precedence. Load gets both from IniCache and must come first, since a
 * default-made view holds null pointers. The listing methods collect the per-user names and then
 * append those of the other copy that are not among them.
 */
#include "IniView.h"

#include "IniCache.h"
#include "plat/Text.h"

namespace plat::fs_detail {

namespace {

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& n : names) {
    if (EqualsNoCase(n, name)) return true;
  }
  return false;
}

// Appends the names of more that are not in skip.
void AppendOthers(std::vector<std::string>* names, const std::vector<std::string>& more,
                  const std::vector<std::string>& skip) {
  // Compares with skip only, not with what was just appended, so a name that more holds twice and
  // skip lacks is listed twice.
  for (const std::string& n : more) {
    if (!Contains(skip, n)) names->push_back(n);
  }
}

std::vector<std::string> KeyNamesOf(const IniDocument& doc, std::string_view section) {
  std::vector<std::string> names;
  for (const IniDocument::Line* line : doc.Keys(section)) names.push_back(line->name);
  return names;
}

void AppendLines(std::vector<std::string>* lines, const IniDocument& doc, std::string_view section,
                 const std::vector<std::string>& skip) {
  for (const IniDocument::Line* line : doc.Keys(section)) {
    if (Contains(skip, line->name)) continue;
    // Keeps "key" apart from "key=", whose value is empty but present.
    lines->push_back(line->hasValue ? line->name + "=" + line->value : line->name);
  }
}

}  // namespace

IniView IniView::Load(const IniLocation& where) {
  IniView view;
  bool userExists = false;
  bool baseExists = false;
  view.user_ = IniCache::Get(where.user, &userExists);
  view.base_ = IniCache::Get(where.base, &baseExists);  // no overlay: an empty path, missing
  view.found_ = userExists || baseExists;
  return view;
}

// A per-user line without '=' does not hide the other copy: with "Size" there and "Size=3" in the
// program folder, the latter is returned. A per-user "Size=" does win. The line belongs to a
// document this view shares, so do not keep the pointer longer than the view.
const IniDocument::Line* IniView::Find(std::string_view section, std::string_view key) const {
  const IniDocument::Line* line = user_->Find(section, key);
  if (line && line->hasValue) return line;
  line = base_->Find(section, key);
  return line && line->hasValue ? line : nullptr;
}

std::vector<std::string> IniView::SectionNames() const {
  const std::vector<std::string> own = user_->SectionNames();
  std::vector<std::string> names = own;
  AppendOthers(&names, base_->SectionNames(), own);
  return names;
}

std::vector<std::string> IniView::KeyNames(std::string_view section) const {
  const std::vector<std::string> own = KeyNamesOf(*user_, section);
  std::vector<std::string> names = own;
  AppendOthers(&names, KeyNamesOf(*base_, section), own);
  return names;
}

// With "a=1" in the per-user copy and "A=2" and "b=3" in the other, the result is "a=1" and "b=3".
std::vector<std::string> IniView::SectionLines(std::string_view section) const {
  std::vector<std::string> lines;
  AppendLines(&lines, *user_, section, {});
  AppendLines(&lines, *base_, section, KeyNamesOf(*user_, section));
  return lines;
}

}  // namespace plat::fs_detail
