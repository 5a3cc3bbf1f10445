/*
 * Lets an id into a path only after checking its length and characters, which admit no dot or
 * separator. An empty path is the refusal, so callers must test for it.
 */
#include "Cache/Transfer/ThumbnailNames.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxThumbnailId = 63;

bool IsIdChar(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L'-';
}

}  // namespace

bool IsSafeThumbnailId(const std::wstring& id) {
  return !id.empty() && id.size() <= kMaxThumbnailId && std::all_of(id.begin(), id.end(), IsIdChar);
}

std::wstring ThumbnailPath(const std::wstring& folder, const std::wstring& id, const wchar_t* ending) {
  if (folder.empty() || !IsSafeThumbnailId(id)) return {};
  return folder + (folder.back() == L'/' ? L"" : L"/") + id + ending;
}
