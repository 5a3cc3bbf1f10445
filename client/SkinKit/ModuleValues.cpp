/*
 * Holds the log-in values in one process-wide object and builds full catalogue identifiers from
 * them. The host is fixed by the first GetModuleValues call, so that call must bring the real host
 * before MakeFullCatalogId passes null.
 */
#include "SkinKit/ModuleValues.h"

namespace {

constexpr std::size_t kCatalogIdLength = 20;

}  // namespace

ModuleValues& GetModuleValues(IApplication* host) {
  static ModuleValues* const values = new ModuleValues{{}, {}, host};
  return *values;
}

void SetModuleValues(const std::wstring& firstValue, const std::wstring& catalogPrefix, ModuleValues& values) {
  values.firstValue = firstValue;
  values.catalogPrefix = catalogPrefix;
}

std::wstring AddCatalogPrefix(const std::wstring& identifier, const std::wstring& catalogPrefix) {
  if (identifier.size() != kCatalogIdLength) return identifier;
  return catalogPrefix + identifier;
}

std::wstring MakeFullCatalogId(const std::wstring& identifier) {
  return AddCatalogPrefix(identifier, GetModuleValues(nullptr).catalogPrefix);
}
