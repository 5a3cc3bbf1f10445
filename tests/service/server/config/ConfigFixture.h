#pragma once

#include <gtest/gtest.h>

#include <string>

#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "support/TempHome.h"

// A fresh per-user home and configuration state: user type unset, no configured directory,
// and a folder for configuration files of the test's own.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CIConfig::SetUserType(-1);
    CIConfig::SetConfigDir(L"");
  }

  // Points the reader at the test's own folder and writes its sdkconfig.ini.
  void UseOwnFile(const std::string& text) {
    support::WriteFile(dir_.File("sdkconfig.ini"), text);
    CIConfig::SetConfigDir(plat::FromUtf8(dir_.Path()) + L"/");
    CIConfig::InitConfigParam(nullptr);
  }

  // The per-user copy that overlays the shipped sdkconfig.ini of the program folder.
  static std::string UserCopy() { return plat::JoinPath(plat::ConfigDir(), "sdkconfig.ini"); }

  support::TempHome home_;
  support::TempDir dir_;
};
