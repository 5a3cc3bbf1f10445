// Where a named element of a shipped form lies, read from the form's XML in the program
// folder, so that journeys click what a user sees without numbers copied from the forms.
#pragma once

#include <optional>
#include <string>

namespace journey {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int CenterX() const { return (left + right) / 2; }
  int CenterY() const { return (top + bottom) / 2; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// The element's rectangle in its form's coordinates at the form's own size (containers'
// offsets added), from the file "<ProgramDir>/<skinFolder>/<formName>.xml"; nothing when the
// form or element is missing.
std::optional<Rect> FormElement(const std::string& skinFolder, const std::string& formName, const std::string& element);

}  // namespace journey
