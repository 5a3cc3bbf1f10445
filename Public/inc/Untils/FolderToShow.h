#pragma once

#include <optional>
#include <string>

// What the desktop's file manager is to show for a local path.
struct FolderToShow {
  std::wstring folder;    // empty: the computer's top folder
  std::wstring selected;  // the path itself when it exists, else empty
};

// The folder of path with path selected when both exist; when the folder is gone, the
// nearest existing folder above it; when none exists, the top folder. Nothing for a path
// without a separator.
std::optional<FolderToShow> FindFolderToShow(const std::wstring& path);
