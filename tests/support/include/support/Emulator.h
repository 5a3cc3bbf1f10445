#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/TempHome.h"

namespace support {

// One request as the emulator's journal recorded it.
struct JournalEntry {
  std::int64_t seq = 0;
  std::int64_t timeMs = 0;
  std::string method;
  std::string path;
  std::string query;
  std::string scheme;  // "http" or "https"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;           // empty for a large body, which the journal keeps as
  std::uint64_t bodySize = 0;  // its size
  std::string bodyMd5;        // and its MD5 (upper-case hexadecimal) only

  // First header of that name, compared without case; empty when absent.
  std::string Header(const std::string& name) const;
};

// A value for a hook's form body: letters, digits and '.' as they are, every other byte as %XX.
std::string FormValue(const std::string& text);

// A scripted fault, as POST /__admin/faults takes it.
struct EmulatorFault {
  std::string path;               // ending in '*': every path that starts with the rest
  std::string root;               // empty: whatever the body
  std::string action;             // "code", "status", "delay", "drop", "redirect" or "oversize"
  std::int64_t value = 0;         // result code, HTTP status (also of a redirect) or milliseconds
  std::int64_t afterBytes = -1;   // drop: reply body bytes sent before the close
  bool always = false;            // false: used up by the first request it hits
  int skip = 0;                   // matching requests that pass before it applies
  std::string location;           // redirect: where to
  std::int64_t bytes = 0;         // oversize: the body's length
  bool announceLength = true;     // oversize: false sends it in chunks without a length

  static EmulatorFault Code(const std::string& path, int resultCode);
  static EmulatorFault Status(const std::string& path, int httpStatus);
  static EmulatorFault Delay(const std::string& path, int ms);
  static EmulatorFault Drop(const std::string& path, std::int64_t afterBytes = -1);
  // A redirect (status 301, 302, 303, 307 or 308) to the absolute URL location.
  static EmulatorFault Redirect(const std::string& path, const std::string& location, int status = 302);
  // A 200 whose body is bytes of XML text, made as it is sent.
  static EmulatorFault Oversize(const std::string& path, std::int64_t bytes, bool announceLength = true);
  EmulatorFault& Root(const std::string& element);
  EmulatorFault& Always();
  // Lets the first `requests` matching requests pass untouched.
  EmulatorFault& After(int requests);
};

// A cloud-emulator process (from the program folder) on loopback ports, free ones unless
// Options::port names one, with its data in a temporary folder. The constructor returns once the state file exists and the server
// answers, or when it gave up (Running() false, Error() says why, with the emulator's
// output). The destructor stops it: SIGTERM, a bounded wait, then SIGKILL.
class Emulator {
 public:
  struct Options {
    bool seedDemo = true;
    std::string clientHome;  // --client-home when not empty
    bool rememberDemo = false;  // --remember demo: the client home remembers the demo account
    std::string dataDir;     // empty: a fresh folder of the fixture's own
    int port = 0;            // --port: 0 picks free ports for HTTP and HTTPS
    int httpsPort = 0;       // --https-port when not 0 (with port: a restart on the same addresses)
  };

  Emulator();
  explicit Emulator(const Options& options);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  bool Running() const { return pid_ > 0 && error_.empty(); }
  const std::string& Error() const { return error_; }

  int HttpPort() const { return httpPort_; }
  int HttpsPort() const { return httpsPort_; }
  std::string HttpBase() const;   // http://127.0.0.1:P
  std::string HttpsBase() const;  // https://127.0.0.1:Q
  int PushPort() const { return pushPort_; }            // the push service's stream over TLS
  int PushPlainPort() const { return pushPlainPort_; }  // and without TLS
  const std::string& CaCert() const { return caCert_; }
  const std::string& DemoAccount() const { return demoAccount_; }
  const std::string& DemoPassword() const { return demoPassword_; }
  const std::string& DemoAccount2() const { return demoAccount2_; }
  const std::string& DemoPassword2() const { return demoPassword2_; }
  const std::string& DataDir() const { return dataDir_; }
  const std::string& StatePath() const { return statePath_; }
  std::string Output() const;  // what the emulator printed so far

  // Empty when the journal cannot be read.
  std::vector<JournalEntry> Journal() const;
  // The journal, each wait for the emulator bounded by timeoutSeconds instead of the admin
  // requests' 10 s (a journal of many thousand requests takes longer to write out on a loaded
  // machine); false when it could not be read.
  bool ReadJournal(std::vector<JournalEntry>* entries, int timeoutSeconds) const;
  bool AddFault(const EmulatorFault& fault) const;
  // Clears journal and faults; with state also the emulator's stored state.
  bool Reset(bool state = false) const;
  // Posts body to the admin hook name with query; the reply's body, or "-" on failure.
  std::string Hook(const std::string& name, const std::string& query, const std::string& body = {}) const;
  // Reads the admin hook name with GET; the reply's body, or "-" on failure.
  std::string GetHook(const std::string& name, const std::string& query = {}) const;
  // The code the emulator last issued of that kind (pic, sms, dync, centre) for key, empty
  // when none.
  std::string IssuedCode(const std::string& kind, const std::string& key) const;
  // Makes token the account's service token, as a sign-in elsewhere would.
  bool SetToken(const std::string& account, const std::string& token) const;

  // The exit status as waitpid reports it; -1 when the process had to be killed or was
  // not running. Called by the destructor; later calls return -1.
  int Stop();

 private:
  bool Spawn(const Options& options);
  bool WaitUntilAnswering();
  bool ReadState();
  bool Post(const std::string& path, const std::string& body) const;

  TempDir temp_;
  std::string dataDir_;
  std::string statePath_;
  std::string logPath_;
  pid_t pid_ = -1;
  std::string error_;
  int httpPort_ = 0;
  int httpsPort_ = 0;
  int pushPort_ = 0;
  int pushPlainPort_ = 0;
  std::string caCert_;
  std::string demoAccount_;
  std::string demoPassword_;
  std::string demoAccount2_;
  std::string demoPassword2_;
};

}  // namespace support
