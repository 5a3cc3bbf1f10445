/*
 * Dumps, checks and fills cache items field by field for the tests. Dump, IsCleared and Fill each
 * pass a visitor to Fields, which walks the base fields and then those of the item's own class.
 * The tests compare items by their Dump text, so a field added to an item class goes unchecked
 * until Fields visits it.
 */
#include "CacheItemTestSupport.h"

#include <string>
#include <type_traits>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CacheLinkItem.h"
#include "Cache/CachePubAccItem.h"

namespace cachetest {
namespace {

// Visits every field of the item in declaration order, its class's part after the base's.
template <class Item, class Visit>
void Fields(Item& item, Visit visit) {
  visit(item.ContentSize);
  // A braced list needs pointers of one type, so only neighbouring fields of the same type share a
  // loop; the others are visited singly to keep the order.
  for (auto* text : {&item.Id, &item.Name, &item.UpdateTime, &item.ParentId, &item.NamePath, &item.Etage}) visit(*text);
  visit(item.State);
  visit(item.Related);
  for (auto* number : {&item.ShareType, &item.Progress}) visit(*number);
  visit(item.IsFile);
  for (auto* number : {&item.BeRead, &item.IsShared, &item.MatchFlag, &item.Reserved, &item.Style}) visit(*number);

  using Folder = std::conditional_t<std::is_const_v<Item>, const CacheFolder, CacheFolder>;
  using File = std::conditional_t<std::is_const_v<Item>, const CacheFile, CacheFile>;
  using PubAcc = std::conditional_t<std::is_const_v<Item>, const CachePubAccItem, CachePubAccItem>;
  using Link = std::conditional_t<std::is_const_v<Item>, const CacheLinkItem, CacheLinkItem>;
  // A const item can be cast only to a const class, which the aliases above provide. A cast to a
  // class the item is not gives null and skips that block.
  if (auto* folder = dynamic_cast<Folder*>(&item)) {
    visit(folder->Path);
    visit(folder->QueryTime);
    visit(folder->BeModified);
    visit(folder->SortInfo);
    visit(folder->CatalogLevel);
    visit(folder->IsComplete);
  }
  if (auto* file = dynamic_cast<File*>(&item)) {
    for (auto* text : {&file->ThumbnailUrl, &file->BigThumbnailUrl, &file->Digest, &file->FileVersion}) visit(*text);
    visit(file->hType);
    visit(file->Thumbnail);
  }
  if (auto* account = dynamic_cast<PubAcc*>(&item)) {
    for (auto* text : {&account->PubAccount, &account->Desc, &account->ThumbURL, &account->BigThumbURL,
                       &account->TwoDimCode, &account->SuffixUrl})
      visit(*text);
    visit(account->Thumbnail);
    for (auto* number :
         {&account->ShareLev, &account->Status, &account->RecommFlag, &account->SubFlag, &account->ReadStatus})
      visit(*number);
    visit(account->SortType);
  }
  if (auto* link = dynamic_cast<Link*>(&item)) {
    visit(link->CreateTime);
    for (auto* number : {&link->BrowseCount, &link->DownloadCount, &link->SaveCount}) visit(*number);
    visit(link->Password);
    visit(link->Address);
    visit(link->LinkFlag);
  }
}

}  // namespace

// Texts are quoted and numbers bare, so an empty text still shows as '' and cannot be missed in a
// comparison.
std::wstring Dump(const CacheItem& item) {
  std::wstring line;
  Fields(item, [&line](const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::wstring>)
      line += L"'" + field + L"' ";
    else
      line += std::to_wstring(field) + L" ";
  });
  return line;
}

bool IsCleared(const CacheItem& item) {
  bool cleared = true;
  // IsFile is told apart by its address, since a visitor sees no field names; it holds the kind,
  // which is nonzero for most items, and so must not count as uncleared.
  Fields(item, [&cleared, &item](const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::wstring>)
      cleared = cleared && field.empty();
    else if (static_cast<const void*>(&field) != &item.IsFile)
      cleared = cleared && field == 0;
  });
  return cleared;
}

// Numbers the fields in visiting order from seed * 100 + 1: seed 3 gives ContentSize 301 and Id
// "text302". Neighbouring fields thus differ, and a copy that swaps two of them shows in Dump.
void Fill(CacheItem& item, int seed) {
  int next = seed * 100;
  Fields(item, [&next](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    // Counts before the const check, so a const field uses up a number although it is not written.
    ++next;
    if constexpr (std::is_const_v<Field>)
      return;  // the kind
    else if constexpr (std::is_same_v<Field, std::wstring>)
      field = L"text" + std::to_wstring(next);
    else
      field = static_cast<Field>(next);
  });
}

}  // namespace cachetest
