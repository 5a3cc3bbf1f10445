#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "support/TempHome.h"

// What the fake note client wrote to its record (FAKE_NOTE_RECORD) once its standard input
// is in; the record as it stands after 30 s when that never came.
inline std::string WaitForFakeNoteRecord(const std::string& record) {
  for (int i = 0; i < 600 && support::ReadFile(record).find("stdin:") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return support::ReadFile(record);
}
