#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

namespace loginpages {

// Decodes the picture bytes, lays them on an opaque black background and shows the result
// in the control; false, with the control unchanged, when the bytes are no picture.
bool ShowPictureOnBlack(plat::skin::CtrlBase* control, const std::string& bytes);

}  // namespace loginpages
