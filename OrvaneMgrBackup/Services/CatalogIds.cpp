/*
 * Compares folder ids by equality or by their last 20 characters.
 */
#include "Services/CatalogIds.h"

namespace {

constexpr std::size_t kBareIdLength = 20;

}  // namespace

bool SameCatalogId(const std::wstring& a, const std::wstring& b) {
  if (a == b) return true;
  const std::wstring& bare = a.size() < b.size() ? a : b;
  const std::wstring& full = a.size() < b.size() ? b : a;
  // The length test comes first: full is then at least 20 long and the subtraction cannot wrap.
  return bare.size() == kBareIdLength && full.compare(full.size() - kBareIdLength, kBareIdLength, bare) == 0;
}
