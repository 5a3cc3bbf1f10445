/*
 * Prepares key pairs on a filler thread and hands each stored pair out once. Fill adds pairs
 * through MakePairWith until two are stored or one cannot be made, while TakePair removes them and
 * polls as long as the filler may still add one. A single event guards the pairs, and Hold can
 * keep it across the caller's own work, which makes the filler and TakePair wait for the matching
 * release.
 */
#include "server/src/sigvault/KeyPairPool.h"

#include <string.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "Sigvault/SigvaultApi.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "server/src/sigvault/CertFolder.h"
#include "server/src/sigvault/SigvaultLoader.h"

namespace {

constexpr plat::DWORD kLockStepMs = 100;
constexpr plat::DWORD kTakeStepMs = 10;
constexpr std::size_t kPairs = 2;
constexpr int kKeyBits = 128;
// 128 bits are 16 characters; the buffer has one byte more.
constexpr int kKeyBuffer = 17;
constexpr int kHexRoom = 2048;

}  // namespace

// Shared with the filler, so that a filler outliving its pool never touches freed memory.
struct CKeyPairPool::State {
  std::string certFile;
  // Starts set, which means free; each successful wait clears it. Unlike a mutex it has no owning
  // thread, so Hold(true) may come from another thread than Hold(false).
  plat::Event lock{plat::Event::Mode::Auto, true};
  std::map<std::string, std::string> pairs;  // key -> encrypted key, under lock
  std::atomic<bool> fillerDone{false};
  std::atomic<bool> retired{false};  // set by Hold(false): no more pairs are made
  std::atomic<bool> stopping{false};
  // True from a successful Hold(false) to its Hold(true).
  std::atomic<bool> held{false};

  // The lookup runs once per pool, so functions not found then stay missing for this pool.
  std::once_flag lookup;
  PFN_GeneryRandKey randKey = nullptr;
  PFN_EnecyptDataToHexByCertPublicKey encrypt = nullptr;

  // False when the pool is being destroyed before the lock came free.
  bool Acquire() {
    // The wait is cut into steps so that stopping is noticed even while the lock is held
    // elsewhere.
    while (lock.Wait(kLockStepMs) != plat::WAIT_OBJECT_0) {
      if (stopping) return false;
    }
    return true;
  }
  void Release() { lock.Set(); }
};

CKeyPairPool::CKeyPairPool(std::string certFile) : state_(std::make_shared<State>()), filler_("KeyPairPool") {
  state_->certFile = certFile.empty() ? CertFolder::MainCertPath() : std::move(certFile);
  std::shared_ptr<State> state = state_;
  // The filler gets its own reference to the state. If the thread cannot start, fillerDone is set
  // here, or TakePair would poll forever.
  if (!filler_.Start([state](plat::StopSignal&) { Fill(state); })) state_->fillerDone = true;
}

CKeyPairPool::~CKeyPairPool() {
  // Fill ignores the thread's own stop signal, so this flag is what ends it. A library call in
  // progress is not interrupted, hence the bounded join.
  state_->stopping = true;
  filler_.RequestStop();
  filler_.Join(kStopWaitMs);
}

void CKeyPairPool::Fill(const std::shared_ptr<State>& state) {
  while (!state->stopping && state->Acquire()) {
    bool more = !state->retired && state->pairs.size() < kPairs;
    std::string key, encrypted;
    // Made and stored in one hold of the lock, so that a Hold(false) never finds a pair of
    // the certificate it is about to replace stored behind it.
    if (more) more = MakePairWith(*state, &key, &encrypted);
    // A repeated key replaces its entry without raising the count, so the loop then makes another
    // pair.
    if (more) state->pairs[key] = encrypted;
    state->Release();
    // A failure ends the filler just as a full pool does; it is not tried again.
    if (!more) break;
  }
  state->fillerDone = true;
}

bool CKeyPairPool::MakePairWith(State& state, std::string* key, std::string* encryptedKey) {
  std::call_once(state.lookup, [&state] {
    CSigvaultLoader loader;
    state.randKey = reinterpret_cast<PFN_GeneryRandKey>(loader.GetProc("GeneryRandKey"));
    state.encrypt = reinterpret_cast<PFN_EnecyptDataToHexByCertPublicKey>(loader.GetProc("EnecyptDataToHexByCertPublicKey"));
  });
  if (state.randKey == nullptr || state.encrypt == nullptr) return false;
  char keyText[kKeyBuffer] = {};
  // Passed in as the capacity, then used as the length of the key.
  int keyLength = kKeyBuffer;
  if (!state.randKey(keyText, &keyLength, kKeyBits)) return false;
  std::vector<char> hex(static_cast<std::size_t>(keyLength + kHexRoom), '\0');
  int hexLength = static_cast<int>(hex.size());
  auto data = reinterpret_cast<const unsigned char*>(keyText);
  const bool ok = state.encrypt(hex.data(), &hexLength, data, keyLength, state.certFile.c_str());
  // The caller's strings are written only on success.
  if (ok) {
    key->assign(keyText, static_cast<std::size_t>(keyLength));
    encryptedKey->assign(hex.data(), static_cast<std::size_t>(hexLength));
  }
  ::explicit_bzero(keyText, sizeof keyText);
  return ok;
}

bool CKeyPairPool::MakePair(std::string* key, std::string* encryptedKey) {
  // Touches no stored pairs, so it also works while Hold(false) keeps the lock.
  return MakePairWith(*state_, key, encryptedKey);
}

bool CKeyPairPool::TakePair(std::string* key, std::string* encryptedKey) {
  for (;;) {
    // Read after the search, it could turn true just after the last pair was stored, and that pair
    // would be missed.
    const bool finished = state_->fillerDone;  // read first: a pair stored before it counts
    if (!state_->Acquire()) return false;
    auto first = state_->pairs.begin();
    const bool found = first != state_->pairs.end();
    if (found) {
      *key = first->first;
      *encryptedKey = first->second;
      state_->pairs.erase(first);
    }
    state_->Release();
    if (found || finished) return found;
    // Sleeps with the lock released, so the filler can store its next pair.
    plat::ProcessClock().Sleep(kTakeStepMs);
  }
}

void CKeyPairPool::Hold(bool release) {
  if (release) {
    // The exchange lets one Hold(false) be released once only. A stray Hold(true) would otherwise
    // free a lock that another thread is using.
    if (state_->held.exchange(false)) state_->Release();
    return;
  }
  // Set before waiting, so a filler busy with a pair stops at its next check instead of starting
  // another.
  state_->retired = true;
  // On this exit held stays false, so the matching Hold(true) releases nothing.
  if (!state_->Acquire()) return;
  state_->held = true;
  state_->pairs.clear();
}

bool CKeyPairPool::WaitFiller(plat::DWORD ms) { return filler_.Join(ms); }
