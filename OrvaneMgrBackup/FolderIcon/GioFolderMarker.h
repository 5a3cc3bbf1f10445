#pragma once

#include "FolderIcon/IFolderMarker.h"

// The mark as GIO's "metadata::custom-icon" of the folder, which file managers over GIO
// show. The value lives in GIO's metadata store (its service writes it under the user's
// data folder); nothing is written into the folder and its permissions stay. Without a
// metadata service GIO refuses the attribute and the folder stays unmarked.
class GioFolderMarker final : public IFolderMarker {
 public:
  bool Mark(const std::wstring& folder, const std::wstring& icon) override;
  bool Unmark(const std::wstring& folder) override;
};
