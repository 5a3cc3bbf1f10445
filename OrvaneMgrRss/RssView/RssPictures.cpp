/*
 * Joins the path as text only, without looking for the file.
 */
#include "RssView/RssPictures.h"

std::wstring RssEmptyFolderPicture(const std::wstring& programDir) {
  return programDir.empty() ? std::wstring() : programDir + L"/images/MyDocImg/EmptyFolder.png";
}
