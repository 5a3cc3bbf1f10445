#include "plat/skin/SkinKit.h"

#include <memory>
#include <vector>

#include "SkinImage.h"
#include "SkinPaths.h"
#include "plat/ui/Image.h"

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

void SetPictureImage(CtrlBase* control, const ui::Image& image) {
  if (!control || !control->ctrl) return;
  SkinImage picture(L"", image.Pixels());
  control->ctrl->SelectElement(control->id);
  control->ctrl->SetPicture(&picture);
}

void _FreeSkin() { OpenSkins().clear(); }

}  // namespace plat::skin
