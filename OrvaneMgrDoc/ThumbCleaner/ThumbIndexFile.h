#pragma once

#include <string>
#include <vector>

#include "ThumbCleaner/ThumbEntry.h"

// The cleaner's XML index: a declaration, the comment "缩略图清理器", the root
// "BigThumbnailInfo" and one "BigThumbnailAttribute" per entry with the attributes
// "IdThum", "PathThum" and "TimeThum", in TinyXML's standard printing, UTF-8 without a
// signature. Writes go to a temporary file renamed into place. Paths are UTF-8.
namespace thumbindex {

// A file that is not UTF-8 text without NUL bytes cannot be loaded; a file is not replaced
// by a document that would not read back as written (as one TinyXML took from a damaged file
// may), and the write fails.
//
// The entries of the file in file order; false when the file cannot be loaded.
bool Read(const std::string& path, std::vector<ThumbEntry>& entries);
// Replaces the file with an index of entries, in ascending order of id.
bool Write(const std::string& path, const ThumbEntries& entries);
// Appends an element for entry to the loaded file; false when it cannot be loaded or saved.
bool Append(const std::string& path, const ThumbEntry& entry);
// Rewrites the attributes of the element whose "IdThum" equals entry's id; false when the
// file cannot be loaded or saved or holds no such element.
bool Replace(const std::string& path, const ThumbEntry& entry);

}  // namespace thumbindex
