#pragma once

#include <string>

#include "service/DiskFixture.h"

// A test of the flat API against the program's emulator: the library is set up once per
// program through InitEx (user type 1, log-in type 0, the emulator's configuration), and
// each test starts with a fresh disk account whose session is set, as DiskTest does.
class SdkTest : public DiskTest {
 public:
  // The folder InitEx was given for the library's log.
  static std::wstring LogFolder();
  // The library's log file "SDK.log" as text, with every record made so far written and a
  // marker record after them. Logging is left on or stopped as it was.
  static std::string SdkLog();
  // The file name of the log folder as text once it holds needle (waits at most 60 s),
  // with logging left as it was.
  static std::string LogWith(const char* name, const std::string& needle);

 protected:
  static void SetUpTestSuite();
};
