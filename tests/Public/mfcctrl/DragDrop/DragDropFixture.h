#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "FakeDropHost.h"
#include "mfcctrl/DragDrop/CViewDragDrop.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace dragtest {

// One view's handling over a fake view, a staging folder and a local folder of its own.
class DragDropTest : public ::testing::Test {
 protected:
  support::TempDir dir;
  FakeDropHost host;
  FakeCommands commands;
  FakeLabel label;
  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
  CViewDragDrop dd{{host, commands, &label, timers, nullptr, clock, dir.File("staging")}};

  // The copy a file manager makes of the staged file in the folder "local".
  std::wstring LocalCopy(const std::wstring& key) {
    const std::string folder = dir.File("local");
    ::mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/.OrvaneMgr_basefile_" + plat::ToUtf8(key) + ".dat";
    support::WriteFile(path, "");
    return plat::FromUtf8(path);
  }
  std::wstring LocalFolder() const { return plat::FromUtf8(dir.File("local")); }
};

}  // namespace dragtest
