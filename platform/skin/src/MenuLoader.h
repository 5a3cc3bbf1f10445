#pragma once

#include <memory>
#include <string>

#include "Menu.h"

namespace plat::skin {

class Theme;

// Reads a menu file:
//   <menu>
//     <item id="5101" text="打开"/>
//     <separator/>
//     <item id="5200" text="排序方式"> <item id="5201" text="名称"/> </item>
//   </menu>
// Items may say visible="false" or enabled="false". nullptr with a reason in error for a
// malformed file, an item without a positive id, or an unknown element or attribute.
std::unique_ptr<Menu> LoadMenu(const std::wstring& name, const std::string& path, const Theme& theme,
                               const MenuLook& look, std::string* error);

}  // namespace plat::skin
