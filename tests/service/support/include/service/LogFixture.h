#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"
#include "support/TempHome.h"

// How often needle occurs in text, overlapping occurrences included.
inline std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The file's content once it holds needle, or as it is after 60 s: for the process-wide unit,
// whose writer ends only with the process.
inline std::string WaitForFileText(const std::string& path, const std::string& needle) {
  std::string text;
  for (int i = 0; i < 1200 && text.find(needle) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    text = support::ReadFile(path);
  }
  return text;
}

// A fresh per-user home whose sdkconfig.ini copy sets IsLogEncode, and helpers to make a unit
// of the test's own and read what it wrote.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEncode(0);
    CLog::m_bStop = 0;  // a stop left by an earlier test of this process
  }

  static void SetEncode(int on) {
    support::WriteFile(plat::JoinPath(plat::ConfigDir(), "sdkconfig.ini"),
                       "[SDK]\nIsLogEncode=" + std::to_string(on) + "\n");
    CIConfig::SetConfigDir(L"");
    CIConfig::InitConfigParam(nullptr);
  }

  std::string LogPath(const char* name = "unit.log") const { return plat::JoinPath(plat::LogDir(), name); }

  // A unit of its own writing LogPath(), with the given threshold.
  CLog* NewUnit(int level) {
    CLog* unit = CLog::Instance(plat::FromUtf8(LogPath()).c_str(), 1);
    unit->Init(plat::FromUtf8(LogPath()).c_str(), level);
    return unit;
  }

  // Ends the unit, which writes what is pending, and gives the file.
  std::string Finish(CLog* unit) {
    CLog::StopLogInstance(unit);
    return support::ReadFile(LogPath());
  }

  support::TempHome home_;
};
