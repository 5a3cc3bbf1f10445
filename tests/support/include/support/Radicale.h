#pragma once

#include <string>

#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace support {

// A Radicale CalDAV server (Debian radicale) on a free loopback port, with its
// configuration, collections and log in a temporary folder. Requests need Basic
// credentials of an account added with AddAccount (htpasswd in plain text) unless the
// server lets any password in; every signed-in
// account may read and write every collection, at any depth. The constructor returns once
// the server answers, or when it gave up (Running() false, Error() says why). The server
// is stopped by the destructor: SIGTERM, a bounded wait, then SIGKILL; it also gets
// SIGTERM when the thread that made the fixture ends.
class Radicale {
 public:
  // Who gets in: the accounts added with AddAccount, or any Basic user with any password
  // (for a client whose token is issued at each sign-in).
  enum class Auth { Accounts, AnyPassword };

  explicit Radicale(Auth auth = Auth::Accounts);
  ~Radicale() = default;
  Radicale(const Radicale&) = delete;
  Radicale& operator=(const Radicale&) = delete;

  bool Running() const { return process_.Running(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const;  // http://127.0.0.1:P + path

  // Adds a Basic user name and password (the password may hold colons).
  void AddAccount(const std::string& user, const std::string& password) const;
  // Makes an empty calendar collection at path ("/a/b/calendar/"), its parents as plain
  // collections; an existing one loses its events.
  void AddCalendar(const std::string& path) const;
  std::string Log() const;

 private:
  bool Start();

  Auth auth_;
  TempDir temp_;
  ServerProcess process_;
  std::string error_;
  int port_ = 0;
};

}  // namespace support
