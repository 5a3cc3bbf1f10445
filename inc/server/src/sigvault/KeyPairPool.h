#pragma once

#include <memory>
#include <string>

#include "plat/Thread.h"
#include "plat/WinTypes.h"

// Session keys for the encrypted log-in, prepared ahead of time: each pair is a key of 16
// characters and its encrypted form, the hexadecimal text the certificate library makes
// with the public key of the server certificate (by default CertFolder::MainCertPath()).
//
// Construction starts the filler thread, which prepares up to two pairs and ends; it also
// ends at once when the library, its functions or the certificate are missing, or when Hold
// has emptied the pool. Nothing starts it again, so once drained the pool stays empty and a
// log-in makes its own pair.
//
// The pool's lock is an auto-reset event taken in 100 ms steps; every access to the pairs,
// and the filler's whole preparation of a pair, happen under it. It is the outermost lock of
// the log-in: callers hold no other lock of the account class when they call TakePair or
// Hold. The destructor stops the filler (within about 100 ms once it is between steps) and
// waits for it at most kStopWaitMs; no call may run on another thread during destruction.
class CKeyPairPool {
 public:
  static constexpr plat::DWORD kStopWaitMs = 2000;

  explicit CKeyPairPool(std::string certFile = {});
  ~CKeyPairPool();
  CKeyPairPool(const CKeyPairPool&) = delete;
  CKeyPairPool& operator=(const CKeyPairPool&) = delete;

  // The prepared pair with the smallest key, removed from the pool. While the pool is empty
  // and the filler still runs, waits for it (10 ms steps); false once the filler has ended
  // and nothing is left.
  bool TakePair(std::string* key, std::string* encryptedKey);

  // false: takes the lock, keeps it and drops every pair; the filler ends without making
  // more, so the pool stays empty. true: releases the lock taken by Hold(false). The
  // certificate refresh of the log-in brackets its request with the two.
  void Hold(bool release);

  // Makes one pair with the library; false when the library, a function or the
  // certificate is missing or the encryption fails. Takes no lock.
  bool MakePair(std::string* key, std::string* encryptedKey);

  // True once the filler has ended, within ms.
  bool WaitFiller(plat::DWORD ms);

 private:
  struct State;
  static void Fill(const std::shared_ptr<State>& state);
  static bool MakePairWith(State& state, std::string* key, std::string* encryptedKey);

  std::shared_ptr<State> state_;
  plat::Thread filler_;
};
