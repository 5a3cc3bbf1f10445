#pragma once

#include <string>

// The backup plug-in's own utilities beside the shared Untils: the system's version kind,
// whether a file is a picture by its extension, and a silent deletion.
namespace Untils {

struct tagSysVersion {
  int kind = 0;
  std::string name;
};

// Kinds number the Windows releases; this system is none of them: kind 0, an empty name.
// Always non-zero (the version is known).
int GetSysVersionEx(tagSysVersion& version);

// 1 when the extension of path (its last '.' onwards, compared in lower case) is a key of
// the section "SIDEBARPIC_CONFIG" of icons.ini in the program folder, else 0. The table is
// read on first use and again while it is empty (icons.ini missing). Any thread.
int IsPicFile(const std::wstring& path);

// Deletes a file, or a folder with everything below it, without asking and without
// reporting (links removed, never followed). A path that is empty, relative, the root, or
// of 260 characters or more is left alone: a cut path must not delete its parent.
void DeletePathSilent(const std::wstring& path);

}  // namespace Untils
