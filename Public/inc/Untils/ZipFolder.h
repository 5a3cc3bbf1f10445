#pragma once

#include <string>

// Packs everything below folder into a new ZIP archive at archive (folders missing on its
// path are made): folders as entries ending in '/', regular files deflated, names relative
// to folder with '/'. Symbolic links are never followed, neither as folder nor inside it,
// and are left out with other special files. A file that cannot be added is tried again
// after 500 ms (plat::ProcessClock), ten attempts in all.
//
// true when every entry was added and the archive closed; false when folder is empty or no
// real folder, the archive cannot be made, or adding failed (the partial archive stays).
// Blocks the calling thread for the whole packing; any thread.
bool ZipFolder(const std::wstring& archive, const std::wstring& folder);
