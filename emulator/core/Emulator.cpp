/*
 * Brings the emulator up from a data folder to two answering servers and a push service, and takes
 * it down again. Start runs a table of steps that pass their results on through members: dataDir_,
 * then the certificates, then the store and the handlers, then the ports in addresses_, which the
 * self-check, the client home and the state file read. Stop copes with a Start that ended early.
 * ResetState is reached through the admin paths while the servers run.
 */
#include "core/Emulator.h"

#include <httplib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/FamilyContext.h"
#include "core/RememberedAccount.h"
#include "core/Seed.h"
#include "core/SelfCheck.h"
#include "core/StateFile.h"
#include "families/Families.h"
#include "plat/Folders.h"
#include "plat/Tick.h"

namespace emu {

namespace {

// A bound against a hang, not a start-up budget: under a sanitizer on a loaded machine a TLS
// handshake takes seconds.
constexpr plat::DWORD kSelfCheckMs = 60000;

std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // Normalizing works on the text alone and does not resolve links: "/srv/./emu/../data" becomes
  // "/srv/data".
  return ec ? path : absolute.lexically_normal().string();
}

// Empties dir but keeps the folder itself, since ResetState goes on using the blob folder without
// making it again.
int RemoveChildren(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    fs::remove_all(it->path(), ec);
  }
  return ec.value();
}

}  // namespace

// admin_ and dispatcher_ are built on references to members declared before them, so the
// declaration order in the class matters. The callback runs on a later admin request, not here.
Emulator::Emulator(Options options)
    : options_(std::move(options)),
      admin_(registry_, journal_, faults_, [this] { return ResetState(); }),
      dispatcher_(registry_, journal_, faults_, admin_) {}

Emulator::~Emulator() { Stop(plat::Thread::kDestroyWaitMs); }

int Emulator::Start(std::string* error) {
  struct Step {
    const char* name;
    int (Emulator::*run)();
  };
  // The order carries the dependencies: families register before a listener can pass them a
  // request, and ports are known before they are probed or written to a file.
  static constexpr Step kSteps[] = {
      {"data folder", &Emulator::PrepareData},   {"certificates", &Emulator::LoadIdentity},
      {"store", &Emulator::OpenStore},           {"HTTP listener", &Emulator::StartHttp},
      {"HTTPS listener", &Emulator::StartHttps}, {"push service", &Emulator::StartPush},
      {"self-check", &Emulator::CheckAnswers},
      {"client home", &Emulator::WriteClientHome}, {"state file", &Emulator::WriteState},
  };
  for (const Step& step : kSteps) {
    if (int rc = (this->*step.run)()) {
      *error = std::string(step.name) + " failed (code " + std::to_string(rc) + ")";
      if (!failureCause_.empty()) *error += ": " + failureCause_;
      return rc;
    }
  }
  return 0;
}

bool Emulator::Stop(plat::DWORD ms) {
  // Wakes requests held by a delay fault, which can last up to 600000 ms and would otherwise keep
  // a worker busy past ms.
  dispatcher_.Stop();
  plat::DWORD start = plat::GetTickCount();
  // Held long polls end first, so that the listeners need not wait for them.
  bool stopped = push_.Stop(ms);
  for (Listener* listener : {http_.get(), https_.get()}) {
    plat::DWORD spent = plat::GetTickCount() - start;
    // A listener gets what is left of ms: of 5000, with 1200 spent, 3800. The call stands before
    // && so that it runs even when an earlier part did not end in time; a listener that Start did
    // not get to make is skipped.
    if (listener) stopped = listener->Stop(spent < ms ? ms - spent : 0) && stopped;
  }
  return stopped;
}

int Emulator::PrepareData() {
  dataDir_ = Absolute(options_.dataDir);
  for (const std::string& dir : {dataDir_, dataDir_ + "/tls", BlobDir(), SpoolDir()}) {
    if (int rc = plat::MakeDirs(dir, 0700)) return rc;
  }
  return RemoveChildren(SpoolDir());  // bodies of requests a killed emulator was reading
}

int Emulator::LoadIdentity() { return identity_.LoadOrCreate(dataDir_ + "/tls"); }

int Emulator::OpenStore() {
  if (int rc = store_.Open(dataDir_ + "/emulator.db")) return rc;
  // The schema steps of the accounts, the families and the push service must be registered before
  // Migrate, and seeding needs the migrated store.
  AccountTable::AddSchema(store_);
  FamilyContext context{registry_, store_, accounts_, BlobDir(), addresses_};
  InstallFamilies(context);
  push_.Install(context);
  if (int rc = store_.Migrate()) return rc;
  return options_.seedDemo ? SeedDemo(accounts_) : 0;
}

int Emulator::StartHttp() {
  http_ = std::make_unique<Listener>(std::make_unique<httplib::Server>(), "http", dispatcher_, SpoolDir());
  int rc = http_->Start(options_.httpPort);
  // Read back from the listener, because the client home and the state file need the port really
  // in use.
  addresses_.httpPort = http_->Port();
  return rc;
}

int Emulator::StartHttps() {
  auto server = std::make_unique<httplib::SSLServer>(identity_.Certificate(), identity_.Key());
  if (!server->is_valid()) return EPROTO;
  https_ = std::make_unique<Listener>(std::move(server), "https", dispatcher_, SpoolDir());
  int rc = https_->Start(options_.HttpsPort());
  addresses_.httpsPort = https_->Port();
  addresses_.caFile = identity_.CaPath();
  return rc;
}

int Emulator::StartPush() {
  const int rc = push_.Start(identity_);
  addresses_.pushPort = push_.TlsPort();
  addresses_.pushPlainPort = push_.PlainPort();
  return rc;
}

// Each server answers an admin request: proof that it accepts and serves.
int Emulator::CheckAnswers() {
  const ProbeTarget targets[] = {
      {"http", addresses_.httpPort, {}, [this] { return http_->Running(); }},
      {"https", addresses_.httpsPort, addresses_.caFile, [this] { return https_->Running(); }},
  };
  for (const ProbeTarget& target : targets) {
    if (int rc = ProbeUntilAnswered(target, kSelfCheckMs, &failureCause_)) return rc;
  }
  // Cleared so that the error of a later step does not carry text left by the probes.
  failureCause_.clear();
  return 0;
}

int Emulator::WriteClientHome() {
  if (options_.clientHome.empty()) return 0;
  const std::string home = Absolute(options_.clientHome);
  if (int rc = PrepareClientHome(home, addresses_)) return rc;
  return options_.rememberDemo ? RememberAccount(home, kDemoAccount.account) : 0;
}

int Emulator::WriteState() {
  StateInfo state;
  state.httpPort = addresses_.httpPort;
  state.httpsPort = addresses_.httpsPort;
  state.pushPort = addresses_.pushPort;
  state.pushPlainPort = addresses_.pushPlainPort;
  state.caCert = addresses_.caFile;
  state.dataDir = dataDir_;
  state.pid = static_cast<int>(::getpid());
  if (options_.seedDemo) {
    state.demoAccount = kDemoAccount.account;
    state.demoPassword = kDemoAccount.password;
    state.demoAccount2 = kDemoAccount2.account;
    state.demoPassword2 = kDemoAccount2.password;
  }
  return WriteStateFile(options_.stateFile, state);
}

int Emulator::ResetState() {
  // The demo accounts come back last, after the store and the blob folder are emptied; seeding any
  // earlier would have them wiped by ClearAll.
  if (int rc = store_.ClearAll()) return rc;
  if (int rc = RemoveChildren(BlobDir())) return rc;
  return options_.seedDemo ? SeedDemo(accounts_) : 0;
}

std::string Emulator::BlobDir() const { return dataDir_ + "/blobs"; }

std::string Emulator::SpoolDir() const { return dataDir_ + "/spool"; }

}  // namespace emu
