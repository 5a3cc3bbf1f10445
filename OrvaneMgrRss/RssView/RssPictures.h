#pragma once

#include <string>

// The empty-folder picture of the published folders' painters, below programDir; empty
// without a program folder.
std::wstring RssEmptyFolderPicture(const std::wstring& programDir);
