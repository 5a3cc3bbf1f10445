#include "plat/skin/SkinKit.h"

#include <memory>
#include <vector>

#include "SkinPaths.h"

namespace plat::skin {
namespace {

// The skins this library opened; GUI thread only. Never destroyed: skins left open at exit
// must not outlive the QApplication in a static destructor.
std::vector<std::unique_ptr<Skin>>& OpenSkins() {
  static auto* skins = new std::vector<std::unique_ptr<Skin>>;
  return *skins;
}

}  // namespace

Skin* _OpenSkinW(const wchar_t* skinFile, const wchar_t* themeFile, int, int, int) {
  if (!skinFile || !themeFile) return nullptr;
  std::unique_ptr<Skin> skin = Skin::Open(ResolveClientPath(skinFile), ResolveClientPath(themeFile));
  if (!skin) return nullptr;
  OpenSkins().push_back(std::move(skin));
  return OpenSkins().back().get();
}

CtrlBase* _GetCtrlBase(ISkinObjResBase* element) { return element ? element->CtrlHandle() : nullptr; }

void _FreeSkin() { OpenSkins().clear(); }

}  // namespace plat::skin
