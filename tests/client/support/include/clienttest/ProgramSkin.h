#pragma once

#include <memory>

#include "plat/skin/SkinKit.h"

namespace clienttest {

// The skin the program opens (UISkin/ beside the test binaries); a failure is reported to
// the running test with the skin's error, and null is returned.
std::unique_ptr<plat::skin::Skin> OpenProgramSkin();

}  // namespace clienttest
