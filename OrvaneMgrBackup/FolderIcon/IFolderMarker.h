#pragma once

#include <string>

// Where a folder's backup mark is kept outside the folder. Any thread.
class IFolderMarker {
 public:
  virtual ~IFolderMarker() = default;
  // Gives the folder the icon file; false when the mark cannot be kept.
  virtual bool Mark(const std::wstring& folder, const std::wstring& icon) = 0;
  // Takes the mark away; false when there was none to take or it cannot be taken.
  virtual bool Unmark(const std::wstring& folder) = 0;
};
