#include "clienttest/ProgramSkin.h"

#include <gtest/gtest.h>

#include <string>

#include "plat/Folders.h"

namespace clienttest {

std::unique_ptr<plat::skin::Skin> OpenProgramSkin() {
  const std::string folder = plat::ProgramDir() + "/UISkin/";
  std::string error;
  auto skin = plat::skin::Skin::Open(folder + "OrvaneMgr.dui", folder + "Default.skn", &error);
  EXPECT_TRUE(skin) << error;
  return skin;
}

}  // namespace clienttest
