/*
 * Shares one emulator and its client home among a suite's tests, and deletes the emulator before
 * the home it was given.
 */
#include "support/EmulatorSuite.h"

namespace support {

Emulator* EmulatorSuite::emulator_ = nullptr;
TempHome* EmulatorSuite::home_ = nullptr;

void EmulatorSuite::TearDownTestSuite() {
  delete emulator_;
  delete home_;
  emulator_ = nullptr;
  home_ = nullptr;
}

void EmulatorSuite::StartWithClientHome() {
  home_ = new TempHome;
  Emulator::Options options;
  options.clientHome = home_->Path();
  emulator_ = new Emulator(options);
}

}  // namespace support
