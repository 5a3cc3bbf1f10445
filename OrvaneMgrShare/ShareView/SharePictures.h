#pragma once

#include <string>

class CDataManager;

// The share view's pictures in the program folder: the empty list of the cache the data
// reads (received or sent), the upload hint, and the badge of unread shares, asked of the
// host by name.
std::wstring EmptySharePicture(const std::wstring& programDir, const CDataManager* data);
inline constexpr const wchar_t* kUnreadBadge = L"IconNew";
// The upload hint of an empty folder that takes uploads, under the program folder.
inline constexpr const wchar_t* kUploadHintPicture = L"/images/MyDocImg/EmptyFolderDetail.png";
