/*
 * Runs the cloud-emulator program as a child process and drives it over its HTTP admin paths. The
 * constructor spawns it and polls until the state file names its ports and the journal path
 * answers; the admin requests depend on the port found there. Tests can then add faults, call
 * hooks and read the journal of requests. Stop ends the child, and the destructor calls it too.
 */
#include "support/Emulator.h"

#include <httplib.h>
#include <json/json.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "plat/Folders.h"

extern char** environ;

namespace support {

namespace {

using Clock = std::chrono::steady_clock;
// A bound, not a wait: the emulator answers within a second on an idle machine, and takes
// far longer on two cores shared by a whole loaded test run.
constexpr auto kEmulatorStartTimeout = std::chrono::seconds(120);
constexpr auto kEmulatorStopTimeout = std::chrono::seconds(10);
constexpr auto kEmulatorPollInterval = std::chrono::milliseconds(20);
constexpr time_t kRequestTimeoutSeconds = 10;

// Returns false for malformed text; the null argument drops the parser's error message.
bool ParseJson(const std::string& text, Json::Value* json) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), json, nullptr);
}

// EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off afterwards: "TQ=="
// decodes to 3 bytes, loses 2 and leaves "M". Text that is not Base64 gives an empty string.
std::string DecodeBase64(const std::string& text) {
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return {};
  std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

// A member absent from the item reads as null, which converts to 0 or an empty string, so a sparse
// entry is still accepted.
JournalEntry EntryFrom(const Json::Value& item) {
  JournalEntry entry;
  entry.seq = item["seq"].asInt64();
  entry.timeMs = item["time"].asInt64();
  entry.method = item["method"].asString();
  entry.path = item["path"].asString();
  entry.query = item["query"].asString();
  entry.scheme = item["scheme"].asString();
  for (const Json::Value& pair : item["headers"]) entry.headers.emplace_back(pair[0].asString(), pair[1].asString());
  // A body sent as Base64 takes precedence over the plain one. The size falls back to the length
  // of the decoded body when the item does not state it.
  entry.body = item.isMember("bodyBase64") ? DecodeBase64(item["bodyBase64"].asString()) : item["body"].asString();
  entry.bodySize = item.isMember("bodySize") ? item["bodySize"].asUInt64() : entry.body.size();
  entry.bodyMd5 = item["bodyMd5"].asString();
  return entry;
}

// The one number in value goes under a key that depends on the action: 500 becomes "code",
// "status" or "ms". Optional members are left out unless set, and afterBytes counts as set from 0
// upwards, so a negative number means no byte limit is sent.
std::string FaultJson(const EmulatorFault& fault) {
  Json::Value json;
  json["path"] = fault.path;
  if (!fault.root.empty()) json["root"] = fault.root;
  json["action"] = fault.action;
  if (fault.action == "code") json["code"] = static_cast<Json::Int64>(fault.value);
  if (fault.action == "status") json["status"] = static_cast<Json::Int64>(fault.value);
  if (fault.action == "delay") json["ms"] = static_cast<Json::Int64>(fault.value);
  if (fault.action == "redirect") {
    json["location"] = fault.location;
    json["status"] = static_cast<Json::Int64>(fault.value);
  }
  if (fault.action == "oversize") {
    json["bytes"] = static_cast<Json::Int64>(fault.bytes);
    json["length"] = fault.announceLength;
  }
  if (fault.afterBytes >= 0) json["afterBytes"] = static_cast<Json::Int64>(fault.afterBytes);
  json["repeat"] = fault.always ? "always" : "once";
  if (fault.skip > 0) json["skip"] = fault.skip;
  return Json::writeString(Json::StreamWriterBuilder(), json);
}

// The timeouts keep a hung emulator from blocking a test for good; ReadJournal replaces them with
// its caller's own.
std::unique_ptr<httplib::Client> AdminClient(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_connection_timeout(kRequestTimeoutSeconds);
  client->set_read_timeout(kRequestTimeoutSeconds);
  return client;
}

EmulatorFault MakeFault(const std::string& path, const char* action, std::int64_t value) {
  EmulatorFault fault;
  fault.path = path;
  fault.action = action;
  fault.value = value;
  return fault;
}

}  // namespace

// Compares names without regard to case and returns the first match. An absent header and an empty
// one both give an empty string.
std::string JournalEntry::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (::strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

EmulatorFault EmulatorFault::Code(const std::string& path, int resultCode) { return MakeFault(path, "code", resultCode); }
EmulatorFault EmulatorFault::Status(const std::string& path, int httpStatus) {
  return MakeFault(path, "status", httpStatus);
}
EmulatorFault EmulatorFault::Delay(const std::string& path, int ms) { return MakeFault(path, "delay", ms); }

EmulatorFault EmulatorFault::Drop(const std::string& path, std::int64_t afterBytes) {
  EmulatorFault fault = MakeFault(path, "drop", 0);
  fault.afterBytes = afterBytes;
  return fault;
}

EmulatorFault EmulatorFault::Redirect(const std::string& path, const std::string& location, int status) {
  EmulatorFault fault = MakeFault(path, "redirect", status);
  fault.location = location;
  return fault;
}

EmulatorFault EmulatorFault::Oversize(const std::string& path, std::int64_t bytes, bool announceLength) {
  EmulatorFault fault = MakeFault(path, "oversize", 0);
  fault.bytes = bytes;
  fault.announceLength = announceLength;
  return fault;
}

// Root, After and Always change the fault and return it, so they can be chained onto a factory
// call within one expression, as in AddFault(EmulatorFault::Code(path, 5).After(2)). The reference
// lives no longer than the fault it was called on.
EmulatorFault& EmulatorFault::Root(const std::string& element) {
  root = element;
  return *this;
}

EmulatorFault& EmulatorFault::After(int requests) {
  skip = requests;
  return *this;
}

EmulatorFault& EmulatorFault::Always() {
  always = true;
  return *this;
}

Emulator::Emulator() : Emulator(Options()) {}

// An emulator that failed to start leaves its reason in error_, followed by whatever it printed.
// With no data folder given, the data goes into this object's temporary folder; a given one lets
// several emulators work on the same data in turn.
Emulator::Emulator(const Options& options)
    : dataDir_(options.dataDir.empty() ? temp_.File("data") : options.dataDir),
      statePath_(temp_.File("state.json")),
      logPath_(temp_.File("emulator.log")) {
  if (Spawn(options) && WaitUntilAnswering()) return;
  if (error_.empty()) error_ = "the emulator did not start";
  error_ += "; its output:\n" + Output();
}

Emulator::~Emulator() { Stop(); }

std::string Emulator::HttpBase() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
std::string Emulator::HttpsBase() const { return "https://127.0.0.1:" + std::to_string(httpsPort_); }
std::string Emulator::Output() const { return ReadFile(logPath_); }

bool Emulator::Spawn(const Options& options) {
  std::vector<std::string> args = {plat::ProgramDir() + "/cloud-emulator", "--data", dataDir_, "--state",
                                   statePath_, "--port", std::to_string(options.port)};
  // Port 0 leaves the option out, so the emulator's own default applies.
  if (options.httpsPort != 0) args.insert(args.end(), {"--https-port", std::to_string(options.httpsPort)});
  if (options.seedDemo) args.insert(args.end(), {"--seed", "demo"});
  if (!options.clientHome.empty()) args.insert(args.end(), {"--client-home", options.clientHome});
  if (options.rememberDemo) args.insert(args.end(), {"--remember", "demo"});
  // The pointers refer into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Standard error shares the open log file and its write position, so the two streams do not
  // overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    error_ = "cannot start " + args[0];
  }
  return rc == 0;
}

// Looks for an exit before anything else, so an emulator that dies at once ends the wait with its
// status instead of using up the whole start time.
bool Emulator::WaitUntilAnswering() {
  for (auto deadline = Clock::now() + kEmulatorStartTimeout; Clock::now() < deadline;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "the emulator exited with status " + std::to_string(status);
      return false;
    }
    // The state file must be read first, since it supplies the port for the request. Any HTTP
    // reply counts as an answer, whatever its status.
    if (ReadState() && AdminClient(httpPort_)->Get("/__admin/journal")) return true;
    std::this_thread::sleep_for(kEmulatorPollInterval);
  }
  error_ = "the emulator did not answer in time";
  return false;
}

// Returns false while the state file does not parse or lacks one of the two main ports, and the
// caller then tries again. The demo accounts may be absent and are then empty.
bool Emulator::ReadState() {
  Json::Value state;
  if (!ParseJson(ReadFile(statePath_), &state) || !state.isObject()) return false;
  httpPort_ = state["http_port"].asInt();
  httpsPort_ = state["https_port"].asInt();
  pushPort_ = state["push_port"].asInt();
  pushPlainPort_ = state["push_plain_port"].asInt();
  caCert_ = state["ca_cert"].asString();
  demoAccount_ = state.get("demo_account", "").asString();
  demoPassword_ = state.get("demo_password", "").asString();
  demoAccount2_ = state.get("demo_account2", "").asString();
  demoPassword2_ = state.get("demo_password2", "").asString();
  return httpPort_ > 0 && httpsPort_ > 0;
}

// A failed request gives an empty list, just like a journal without entries; ReadJournal tells the
// two apart.
std::vector<JournalEntry> Emulator::Journal() const {
  std::vector<JournalEntry> entries;
  ReadJournal(&entries, kRequestTimeoutSeconds);
  return entries;
}

// Clears the list first, so after a failure it holds no entries from an earlier call.
bool Emulator::ReadJournal(std::vector<JournalEntry>* entries, int timeoutSeconds) const {
  entries->clear();
  std::unique_ptr<httplib::Client> client = AdminClient(httpPort_);
  client->set_connection_timeout(timeoutSeconds);
  client->set_read_timeout(timeoutSeconds);
  httplib::Result result = client->Get("/__admin/journal");
  Json::Value all;
  if (!result || result->status != 200 || !ParseJson(result->body, &all) || !all.isArray()) return false;
  for (const Json::Value& item : all) entries->push_back(EntryFrom(item));
  return true;
}

bool Emulator::Post(const std::string& path, const std::string& body) const {
  httplib::Result result = AdminClient(httpPort_)->Post(path, body, "application/json");
  return result && result->status == 200;
}

bool Emulator::AddFault(const EmulatorFault& fault) const { return Post("/__admin/faults", FaultJson(fault)); }

bool Emulator::Reset(bool state) const { return Post("/__admin/reset", state ? "{\"state\": true}" : ""); }

// Accepts any 2xx status and returns "-" on failure, which keeps a hook's empty reply distinct
// from a failed call. The query is sent as given, so its values must already be encoded, as
// FormValue does.
std::string Emulator::Hook(const std::string& name, const std::string& query, const std::string& body) const {
  httplib::Result result =
      AdminClient(httpPort_)->Post("/__admin/hooks/" + name + "?" + query, body, "application/octet-stream");
  return result && result->status / 100 == 2 ? result->body : "-";
}

std::string Emulator::GetHook(const std::string& name, const std::string& query) const {
  httplib::Result result = AdminClient(httpPort_)->Get("/__admin/hooks/" + name + (query.empty() ? "" : "?" + query));
  return result && result->status / 100 == 2 ? result->body : "-";
}

// Gives an empty string when the request fails or the status is not 200.
std::string Emulator::IssuedCode(const std::string& kind, const std::string& key) const {
  httplib::Result result = AdminClient(httpPort_)->Get("/__admin/hooks/code?kind=" + FormValue(kind) + "&key=" + FormValue(key));
  return result && result->status == 200 ? result->body : std::string();
}

// Success is an empty reply; the "-" of a failed call does not match it.
bool Emulator::SetToken(const std::string& account, const std::string& token) const {
  return Hook("set-token", "account=" + FormValue(account) + "&token=" + FormValue(token)) == "";
}

// Returns the raw wait status when the child ends within the stop time. It returns -1 when no
// child is running or when SIGKILL was needed. pid_ is reset in both endings, so a second call,
// such as the destructor's after a test's own, does nothing.
int Emulator::Stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  for (auto deadline = Clock::now() + kEmulatorStopTimeout; Clock::now() < deadline;) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status;
    }
    std::this_thread::sleep_for(kEmulatorPollInterval);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

// Percent-encodes each byte except ASCII letters, digits and the dot: "a b@c" becomes "a%20b%40c".
// The loop variable is unsigned so that bytes from 0x80 up give table indexes from 0 to 15; 0xC3
// gives "%C3".
std::string FormValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    out += plain ? std::string(1, static_cast<char>(c)) : std::string{'%', kHex[c >> 4], kHex[c & 15]};
  }
  return out;
}

}  // namespace support
