#include <map>
#include <mutex>

#include "StaticTable/StaticTable.h"
#include "Untils/Untils.h"

namespace Untils {

namespace {

// Kind to extension, in ascending kind and table order within a kind. Built once on first
// use and never changed after, so readers need no lock. Leaked on purpose: threads still
// running at exit may look a kind up.
const std::multimap<int, std::wstring>& KindMap() {
  static std::once_flag built;
  static const std::multimap<int, std::wstring>* map = nullptr;
  std::call_once(built, [] {
    auto* kinds = new std::multimap<int, std::wstring>;
    for (const tagFileKindExt& row : g_FileKindExts) kinds->emplace(row.kind, row.ext);
    map = kinds;
  });
  return *map;
}

}  // namespace

int GetFileKindByExt(const std::wstring& ext) {
  for (const auto& [kind, known] : KindMap()) {
    if (known == ext) return kind;
  }
  return 0;
}

}  // namespace Untils
