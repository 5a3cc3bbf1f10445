// Where a named element of a shipped form lies, read from the form's XML in the program
// folder, so that journeys click what a user sees without numbers copied from the forms.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace journey {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int CenterX() const { return (left + right) / 2; }
  int CenterY() const { return (top + bottom) / 2; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const Rect&) const = default;
};

// The element's rectangle in its form's coordinates at the form's own size (containers'
// offsets added), from the file "<ProgramDir>/<skinFolder>/<formName>.xml"; nothing when the
// form or element is missing.
std::optional<Rect> FormElement(const std::string& skinFolder, const std::string& formName, const std::string& element);

// Where the entry of this text stands in the shipped menu "<ProgramDir>/<skinFolder>/<menuName>.xml"
// as the client shows it (0 the first): separators, entries the file hides and those of
// the texts the client hides in that state are not counted. Nothing when the menu or the
// entry is missing.
std::optional<int> MenuEntry(const std::string& skinFolder, const std::string& menuName, const std::string& text,
                             const std::vector<std::string>& hidden = {});

}  // namespace journey
