#pragma once

#include <optional>
#include <string>

#include "core/AccountTable.h"
#include "core/Store.h"

namespace emu {

// What a signed-in account holds on the account server.
struct AasSession {
  std::string token;
  std::string loginId;
  std::string accessToken;
  std::string tmpTicket;
};

// The account server's per-account state in table "aas_session": log-in sessions and the
// application lock (the dynamic passwords a log-in or a password reset takes are the
// portal's, PortalState). Thread-safe through the store.
class AasSessions {
 public:
  static constexpr char kFamily[] = "aas";

  AasSessions(Store& store, AccountTable& accounts) : store_(store), accounts_(accounts) {}
  AasSessions(const AasSessions&) = delete;
  AasSessions& operator=(const AasSessions&) = delete;

  static void AddSchema(Store& store);

  // A fresh session: new token (also the account table's), log-in id, access token, ticket.
  std::optional<AasSession> Start(const std::string& account);
  // A fresh token and access token for the holder of token; nullopt when it is not current.
  std::optional<AasSession> Refresh(const std::string& account, const std::string& token);
  bool End(const std::string& account, const std::string& token);
  std::optional<std::string> Ticket(const std::string& account, const std::string& token);
  bool SetPassword(const std::string& account, const std::string& password);
  // Records the nonce of a plain log-in of account; false when that account used it before.
  bool TakeNonce(const std::string& account, const std::string& nonce);

  // The application lock: the password digest, failed tries and the open session.
  std::string LockPassword(const std::string& account);
  bool SetLockPassword(const std::string& account, const std::string& digest);
  int LockFailures(const std::string& account);
  bool SetLockState(const std::string& account, int failures, const std::string& session);
  std::string LockSession(const std::string& account);

 private:
  int Ensure(const std::string& account);
  std::string Text(const std::string& account, const char* column);
  bool SetText(const std::string& account, const char* column, const std::string& value);

  Store& store_;
  AccountTable& accounts_;
};

}  // namespace emu
