#include "mfcctrl/Painter/PainterPictures.h"

#include "Cache/CacheItem.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ModuleRecords.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Painter/PainterMessages.h"

namespace {

// The host looks icons up by the catalogue item record: the id (phone folders have their
// own), the file flag and the name (its extension).
void AskHost(IApplication& host, int code, const CacheItem* item, const std::wstring& name, CDrawBase::Image** slot) {
  const auto out = reinterpret_cast<plat::LPARAM>(slot);
  if (code == kPictureNamed) {
    host.CustomMessage(code, reinterpret_cast<plat::WPARAM>(name.c_str()), out);
    return;
  }
  if (item == nullptr) return;
  const CatalogueItem record{item->Id.c_str(), item->IsFile, item->Name.c_str()};
  host.CustomMessage(code, reinterpret_cast<plat::WPARAM>(&record), out);
}

}  // namespace

void ServePainterPictures(IApplication* host) {
  if (host == nullptr) {
    CDrawBase::SetPictureHost(nullptr);
    return;
  }
  CDrawBase::SetPictureHost([host](int code, const CacheItem* item, const std::wstring& name, CDrawBase::Image** slot) {
    AskHost(*host, code, item, name, slot);
  });
}
