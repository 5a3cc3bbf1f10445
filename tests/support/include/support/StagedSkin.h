#pragma once

#include <memory>
#include <string>

#include "plat/skin/SkinKit.h"

namespace support {

// A skin the build stages beside the test binaries ("DocSkin", "UISkin", ...): its skin file
// over its Default.skn. A failure is reported to the running test with the skin kit's
// error, and null is returned.
std::unique_ptr<plat::skin::Skin> OpenStagedSkin(const std::string& folder, const std::string& file = "OrvaneMgr.dui");

}  // namespace support
