#pragma once

#include <utility>
#include <vector>

#include "PlugInContract/IApplication.h"

// The host program as the backup module's tests see it: every code noted; 1254 (is the
// interface locked?) answers locked.
struct FakeHost final : IApplication {
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM, plat::LPARAM l) override {
    codes.push_back({code, static_cast<int>(l)});
    return code == 1254 ? locked : 0;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
  int locked = 0;
  std::vector<std::pair<int, int>> codes;
};
