#pragma once

#include <memory>
#include <string>

#include "core/AccountTable.h"
#include "core/AdminPaths.h"
#include "core/ClientHome.h"
#include "core/Dispatcher.h"
#include "core/FaultList.h"
#include "core/Journal.h"
#include "core/Listener.h"
#include "core/Options.h"
#include "core/Registry.h"
#include "core/ServerIdentity.h"
#include "core/Store.h"
#include "push/PushService.h"

namespace emu {

// The whole emulator: data folder (emulator.db, blobs/, tls/, spool/ for large request bodies), families, both listeners,
// the client home and the state file. Lock order, outermost first: none is ever held
// while another is taken, except that a family handler may hold its own lock around
// store calls, the store's lock being innermost.
class Emulator {
 public:
  explicit Emulator(Options options);
  ~Emulator();  // Stop(plat::Thread::kDestroyWaitMs)
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Runs the start-up steps in order; the state file is written last, once both servers
  // answer. 0, or the failing step's code with the step (and, for the self-check, the cause)
  // named in *error.
  int Start(std::string* error);
  // Ends scripted delays, stops both listeners; true when they ended within ms.
  bool Stop(plat::DWORD ms);

  const EmulatorAddresses& Addresses() const { return addresses_; }
  const std::string& DataDir() const { return dataDir_; }

 private:
  int PrepareData();
  int LoadIdentity();
  int OpenStore();
  int StartHttp();
  int StartHttps();
  int StartPush();
  int CheckAnswers();
  int WriteClientHome();
  int WriteState();
  int ResetState();
  std::string BlobDir() const;
  std::string SpoolDir() const;

  Options options_;
  std::string dataDir_;
  ServerIdentity identity_;
  Store store_;
  AccountTable accounts_{store_};
  Registry registry_;
  Journal journal_;
  FaultList faults_;
  AdminPaths admin_;
  Dispatcher dispatcher_;
  EmulatorAddresses addresses_;
  std::string failureCause_;  // the failed step's cause in words, when it has one
  std::unique_ptr<Listener> http_;
  std::unique_ptr<Listener> https_;
  PushService push_{accounts_};
};

}  // namespace emu
