/*
 * Builds picture paths by joining the program folder and a relative path, and hands an unknown
 * folder on as an empty result, so a caller never gets a path without its folder.
 */
#include "FileView/FileViewPictures.h"

#include "Untils/Untils.h"

namespace file_view {

std::wstring RunningProgramDir() {
  std::wstring dir;
  return Untils::GetModuleDir(dir) ? dir : std::wstring();
}

std::wstring ProgramPicture(const std::wstring& programDir, const wchar_t* relative) {
  return programDir.empty() ? std::wstring() : programDir + relative;
}

std::wstring EmptyFilesPicture(const std::wstring& programDir, int searchMode, int locationFlag) {
  const bool results = searchMode != 0 || locationFlag != 0;
  return ProgramPicture(programDir, results ? kEmptySearchPicture : kEmptyFolderPicture);
}

}  // namespace file_view
