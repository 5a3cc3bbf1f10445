/*
 * Recognises two fixed folder ids by substring search, so a longer id containing either one
 * matches too.
 */
#include "FileManager/PhoneFolders.h"

namespace {

constexpr const wchar_t* kPhoneVideos = L"00019700101000000044";
constexpr const wchar_t* kPhonePictures = L"00019700101000000043";

}  // namespace

bool IsPhoneFolderId(const std::wstring& id) {
  return id.find(kPhoneVideos) != std::wstring::npos || id.find(kPhonePictures) != std::wstring::npos;
}
