/*
 * Runs the emulator from the command line until SIGINT or SIGTERM arrives, then stops it within a
 * time limit. The exit code is 2 for bad options, 1 for a failed start, 3 when requests outlast
 * the limit and 0 otherwise.
 */
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/Emulator.h"
#include "core/Seed.h"

namespace {

constexpr plat::DWORD kStopWaitMs = 8000;

// Blocked in every thread (they inherit the mask), so only sigwait below sees them.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

void PrintStartLines(const emu::Emulator& emulator, const emu::Options& options) {
  const emu::EmulatorAddresses& a = emulator.Addresses();
  std::cout << "cloud-emulator: serving " << a.HttpBase() << " and " << a.HttpsBase() << "\n"
            << "  CA certificate: " << a.caFile << "\n"
            << "  data: " << emulator.DataDir() << "\n"
            << "  state file: " << options.stateFile << "\n";
  if (!options.clientHome.empty()) std::cout << "  client home: " << options.clientHome << "\n";
  if (options.seedDemo) {
    std::cout << "  demo account: " << emu::kDemoAccount.account
              << "  password: " << emu::kDemoAccount.password << "\n"
              << "  second demo account: " << emu::kDemoAccount2.account
              << "  password: " << emu::kDemoAccount2.password << "\n";
  }
  // The process now sits in sigwait, and output to a pipe or file would stay in the buffer until
  // exit.
  std::cout << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  emu::Options options;
  std::string error;
  if (!emu::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::cerr << "cloud-emulator: " << error << "\n" << emu::kUsage;
    return 2;
  }
  // Must come before the emulator is made: threads started earlier would not inherit the mask.
  sigset_t stopSignals = BlockStopSignals();
  // A write to a connection the peer has closed then fails with EPIPE instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);
  emu::Emulator emulator(options);
  if (emulator.Start(&error) != 0) {
    std::cerr << "cloud-emulator: " << error << "\n";
    return 1;
  }
  PrintStartLines(emulator, options);
  int received = 0;
  sigwait(&stopSignals, &received);
  if (!emulator.Stop(kStopWaitMs)) {
    std::cerr << "cloud-emulator: requests still running after " << kStopWaitMs << " ms; quitting\n";
    // Skips destructors, so the emulator is not torn down under the requests still running.
    std::_Exit(3);
  }
  return 0;
}
