/*
 * Opens a skin from a folder beside the program, passing that folder's Default.skn along; a
 * failure is reported to the running test.
 */
#include "support/StagedSkin.h"

#include <gtest/gtest.h>

#include "plat/Folders.h"

namespace support {

std::unique_ptr<plat::skin::Skin> OpenStagedSkin(const std::string& folder, const std::string& file) {
  const std::string path = plat::ProgramDir() + "/" + folder + "/";
  std::string error;
  auto skin = plat::skin::Skin::Open(path + file, path + "Default.skn", &error);
  EXPECT_TRUE(skin) << folder << ": " << error;
  return skin;
}

}  // namespace support
