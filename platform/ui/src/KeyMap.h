#pragma once

#include <Qt>

#include "plat/WinTypes.h"

namespace plat::ui {

// The virtual-key code of a Qt key (0 when it has none). Keypad digits and operators give
// the VK_NUMPAD*/VK_MULTIPLY... codes; shifted symbols give the code of their key.
UINT VirtualKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace plat::ui
