#pragma once

#include <array>

#include "plat/skin/ISkinObjResBase.h"

namespace plat::skin {
class Skin;
}

// The skin menus of the file-manager window, loaded once by name.
enum class DocMenu {
  OneOpen,
  Multi,
  Blank,
  BlankSearch,
  SysFile,
  OutLink,
  Sort,
  OneNoOpen,
  Task,
  More,
  Count
};

class DocMenus {
 public:
  static const wchar_t* Name(DocMenu which);

  // Loads every menu of the skin; the number it lacked.
  int Load(plat::skin::Skin* skin);
  plat::skin::ISkinObjResBase* operator[](DocMenu which) const { return menus_[static_cast<int>(which)]; }

 private:
  std::array<plat::skin::ISkinObjResBase*, static_cast<int>(DocMenu::Count)> menus_{};
};
