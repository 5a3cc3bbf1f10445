/*
 * Runs a private Radicale calendar server on a loopback port, with its users, rights, collections
 * and log in a temporary folder. The constructor lays out the files and tries to start the server;
 * the reason for a failed start is left in error_. Accounts and calendars are added by writing
 * straight into the server's files.
 */
#include "support/Radicale.h"

#include <filesystem>
#include <fstream>

namespace support {

namespace {

constexpr int kRadicaleStartAttempts = 3;
constexpr char kRadicale[] = "/usr/bin/radicale";

}  // namespace

Radicale::Radicale(Auth auth) : auth_(auth) {
  std::filesystem::create_directories(temp_.File("collections/collection-root"));
  WriteFile(temp_.File("users"), "");
  WriteFile(temp_.File("rights"), "[all]\nuser: .+\ncollection: .*\npermissions: RrWw\n");
  if (!std::filesystem::exists(kRadicale)) {
    error_ = "radicale is not installed (scripts/deps installs it)";
    return;
  }
  // Another process can take the port between its choice and the server's bind, so each attempt
  // draws a new one.
  for (int attempt = 0; attempt < kRadicaleStartAttempts && !Running(); ++attempt) Start();
  if (!Running()) error_ = "radicale: " + error_ + "; its log:\n" + Log();
}

std::string Radicale::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

void Radicale::AddAccount(const std::string& user, const std::string& password) const {
  std::ofstream(temp_.File("users"), std::ios::app) << user << ':' << password << '\n';
}

void Radicale::AddCalendar(const std::string& path) const {
  // Joined as text, so path needs its leading slash: "/ann/work" lands in
  // collection-root/ann/work.
  const std::filesystem::path folder = temp_.File("collections/collection-root") + path;
  // Adding a calendar again empties it.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  WriteFile((folder / ".Radicale.props").string(), R"({"tag": "VCALENDAR"})");
}

std::string Radicale::Log() const { return ReadFile(temp_.File("radicale.log")); }

bool Radicale::Start() {
  port_ = FreeLoopbackPort();
  if (port_ == 0) {
    error_ = "no free port";
    return false;
  }
  const std::string authSection =
      auth_ == Auth::AnyPassword
          ? "[auth]\ntype = none\n"
          : "[auth]\ntype = htpasswd\nhtpasswd_filename = " + temp_.File("users") +
                "\nhtpasswd_encryption = plain\ndelay = 0\n";
  WriteFile(temp_.File("config"),
            "[server]\nhosts = 127.0.0.1:" + std::to_string(port_) + "\n" + authSection +
                "[rights]\ntype = from_file\nfile = " + temp_.File("rights") +
                "\n[storage]\nfilesystem_folder = " + temp_.File("collections") +
                "\n[web]\ntype = none\n[logging]\nlevel = warning\n");
  // setpriv has the kernel send TERM to the server when its parent dies, so a crashed test does
  // not leave it running.
  return process_.Start({"setpriv", "--pdeathsig", "TERM", kRadicale, "--config", temp_.File("config")},
                        temp_.File("radicale.log"), port_, error_);
}

}  // namespace support
