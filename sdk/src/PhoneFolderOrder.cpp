/*
 * Sorts a folder list in one pass into fixed slots for the phone folders and a list of the others,
 * dropping hidden ones, then rebuilds the caller's vector from both.
 */
#include "PhoneFolderOrder.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "plat/Text.h"

namespace sdk {
namespace {
namespace phone_order {

// In the order they lead the list.
constexpr std::array<const wchar_t*, 3> kPhoneFolders = {
    L"00019700101000000044",  // videos
    L"00019700101000000043",  // pictures
    L"00019700101000000046",  // files
};
constexpr std::array<const wchar_t*, 2> kHiddenFolders = {
    L"00019700101000000502",  // drafts
    L"00019700101000000500",  // formal root
};

// A substring test, not equality: an id with a longer path around the fixed id matches too.
bool Holds(const std::wstring& id, const wchar_t* fixed) { return id.find(fixed) != std::wstring::npos; }

// The phone folder the id names (its index in kPhoneFolders), if any.
std::optional<std::size_t> PhoneFolderOf(const std::wstring& id) {
  // The first match wins, so an id holding both the videos and the pictures id counts as videos.
  for (std::size_t i = 0; i < kPhoneFolders.size(); ++i) {
    if (Holds(id, kPhoneFolders[i])) return i;
  }
  return std::nullopt;
}

bool IsHidden(const std::wstring& id) {
  for (const wchar_t* fixed : kHiddenFolders) {
    if (Holds(id, fixed)) return true;
  }
  return false;
}

}  // namespace phone_order
}  // namespace

void PutPhoneFoldersFirst(std::vector<tagCatalogInfo>& folders) {
  using namespace phone_order;
  std::array<std::optional<tagCatalogInfo>, kPhoneFolders.size()> phone;
  std::vector<tagCatalogInfo> others;
  for (tagCatalogInfo& folder : folders) {
    const std::wstring id = plat::ToLower(folder.catalogID);
    // The phone test comes first, so an id that also holds a hidden id is kept.
    if (const auto slot = PhoneFolderOf(id)) {
      phone[*slot] = std::move(folder);
    } else if (!IsHidden(id)) {
      others.push_back(std::move(folder));
    }
  }
  folders.clear();
  // Empty slots are skipped: input A, files, videos becomes videos, files, A.
  for (auto& found : phone) {
    if (found) folders.push_back(std::move(*found));
  }
  for (tagCatalogInfo& folder : others) folders.push_back(std::move(folder));
}

}  // namespace sdk
