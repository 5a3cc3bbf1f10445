#pragma once

#include <string>

// Pictures of the file views, under the program folder.
namespace file_view {

inline constexpr const wchar_t* kEmptyFolderPicture = L"/images/MyDocImg/EmptyFolder.png";
inline constexpr const wchar_t* kEmptySearchPicture = L"/images/MyDocImg/EmptySearchResult.png";
inline constexpr const wchar_t* kEmptyFolderDetailPicture = L"/images/MyDocImg/EmptyFolderDetail.png";
inline constexpr const wchar_t* kEmptyLinksPicture = L"/images/MyDocImg/OutLinkEmptyFolderImg.png";
inline constexpr const wchar_t* kLinkCopiedPicture = L"/images/MyDocImg/OutLinkCopySucessImg.png";

// The running program's folder; empty when it is not known.
std::wstring RunningProgramDir();

// The empty view's picture of a file view: the empty search result in search mode or in a
// category (location flag set), else the empty folder. Empty without a program folder.
std::wstring EmptyFilesPicture(const std::wstring& programDir, int searchMode, int locationFlag);

// programDir + relative, or empty without a program folder.
std::wstring ProgramPicture(const std::wstring& programDir, const wchar_t* relative);

}  // namespace file_view
