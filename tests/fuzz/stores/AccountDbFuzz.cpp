// account.db opened on damaged bytes: the store opens the file (rewriting secrets kept in
// the clear), the remembered accounts are listed as the log-in dialog lists them, and an
// account's rows are updated as a sign-in updates them. Every operation may fail; none may
// crash, hang or leak.

#include <dlfcn.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>

#include "Database/CLoginDB.h"
#include "StoreFile.h"

// A damaged lock password is rewritten as a digest of 600,000 iterations, which under the
// sanitizers takes longer than a run may. Its cost is not what is fuzzed here: this program's
// own key derivation, which the store's calls reach first, runs OpenSSL's with one iteration.
extern "C" int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen, int,
                                 const EVP_MD* digest, int keylen, unsigned char* out) {
  using Derive = int (*)(const char*, int, const unsigned char*, int, int, const EVP_MD*, int, unsigned char*);
  static const auto openssl = reinterpret_cast<Derive>(::dlsym(RTLD_NEXT, "PKCS5_PBKDF2_HMAC"));
  return openssl(pass, passlen, salt, saltlen, 1, digest, keylen, out);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("account_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CLoginDB db;
  if (!db.OpenDB(storefuzz::PlaceFile(data, size, "account.db"))) return 0;
  AccountRowList rows;
  db.SelectAll(rows);
  AccountRowMap byUser;
  db.SelectAllByUser(byUser);
  tagAccountRow row = rows.empty() ? tagAccountRow{} : rows.front();
  std::wstring lockPsw;
  int hotKey = 0;
  int safeSet = 0;
  db.SelectLock(row.ACCOUNT, lockPsw, hotKey, safeSet);
  // Signing in again: the row with a new time and password, the lock password set.
  row.LOGIN_TIME = L"2026-12-16 08:00:00";
  row.PASSWORD = L"secret";
  db.Update(row);
  db.UpdatePassword(L"secret", row.ACCOUNT);
  db.UpdateLock(row.ACCOUNT, L"lock", hotKey, safeSet);
  db.SelectLock(row.ACCOUNT, lockPsw, hotKey, safeSet);
  CLoginT::LockPasswordMatches(lockPsw, L"lock");
  tagAccountRow added;
  added.USERNAME = L"u13900000000";
  added.ACCOUNT = L"13900000000";
  db.Insert(added);
  db.DeleteByUserName(added.USERNAME);
  return 0;
}
