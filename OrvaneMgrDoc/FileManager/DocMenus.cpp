/*
 * Finds the window's skin menus by name and keeps their handles for lookup by DocMenu; a menu the
 * skin lacks stays null and is counted.
 */
#include "FileManager/DocMenus.h"

#include "mfcctrl/Skin/SkinRoutines.h"

namespace {

// Entries follow DocMenu's order because the enum value is the index: DocMenu::Sort is 6,
// "sortMenu".
constexpr std::array<const wchar_t*, static_cast<int>(DocMenu::Count)> kMenuNames = {
    L"DocOneMenu-Open", L"DocMutilFileMenu", L"DocBlankMenu",      L"DocBlankMenu2", L"DocSysFileMenu",
    L"OutLinkLstMenu",  L"sortMenu",         L"DocOneMenu-NoOpen", L"DocTaskMenu",   L"DocMoreMenu",
};

}  // namespace

const wchar_t* DocMenus::Name(DocMenu which) { return kMenuNames[static_cast<int>(which)]; }

int DocMenus::Load(plat::skin::Skin* skin) {
  int missing = 0;
  for (size_t i = 0; i < menus_.size(); ++i) {
    menus_[i] = CallDuiCtrlByName(plat::skin::DUI_RES_CONTROL, kMenuNames[i], skin);
    if (menus_[i] == nullptr) ++missing;
  }
  return missing;
}
