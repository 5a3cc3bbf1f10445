// The loopback link of the web hand-over as the running client serves it: the client's
// PlugInterface (libOrvanemgrWebPlug.so) listens on 127.0.0.1 with the client's handler
// (CWebPull: the UTF-16LE request text checked and posted to the top dialog), and a peer
// connects, sends the input and ends its sending, then reads the answers until the server
// ends the connection. The server cuts the bytes into frames within its length limit and
// answers each whole frame once, in order, with a page code of four bytes; a request that
// is empty, odd or too long is refused unposted, and one that is taken is posted as the
// frame's text. A download that a page of unknown origin asks for (its text marked) is
// put to the user first, who here agrees when it names an odd number of entries: a
// declined one is answered 20004 and posted not at all, an agreed one without its mark.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FuzzTemp.h"
#include "IpcWindow/CWebPull.h"
#include "IpcWindow/IIpcHost.h"
#include "IpcWindow/WebPlugWire.h"
#include "IpcWindow/WebResult.h"
#include "ResultCode/AskUserMark.h"
#include "Log/Log.h"
#include "plat/Clock.h"
#include "plat/Registry.h"
#include "plat/Text.h"

namespace {

// The link's limit on a frame's payload, and how long the peer waits for the server.
constexpr std::size_t kMaxPayload = 1u << 20;
constexpr int kAnswerWaitMs = 10000;

// A running client whose interface is not locked, signed in as an operator number. The
// link's threads call it.
class Host final : public IIpcHost {
 public:
  TopDialog CurrentTopDialog() override { return TopDialog::Main; }
  void ShowLoginDialog(int) override {}
  void ShowMainWindow(int) override {}
  void ShowLockWindow() override {}
  void ApplyLoginParam(const WebLoginParam&) override {}
  void QuitForced() override {}
  bool IsUiLocked() override { return false; }
  bool IsExiting() override { return false; }
  std::wstring LoginAccount() override { return L"13800138000"; }
  bool IsOperatorPhoneNumber(const std::wstring& account) override {
    return account.size() == 11 && account[0] == L'1' && account.find_first_not_of(L"0123456789") == std::wstring::npos;
  }
  void PostShowLockWindow() override {}
  bool PostWebRequest(std::unique_ptr<std::wstring> xml) override {
    std::lock_guard hold(lock_);
    posted_.push_back(*xml);
    return true;
  }

  bool PostWebConsent(std::shared_ptr<WebConsent> consent) override {
    const bool agreed = consent->Names().size() % 2 == 1;
    if (!agreed) {
      std::lock_guard hold(lock_);
      ++declined_;
    }
    consent->Answer(agreed);
    return true;
  }

  std::vector<std::wstring> TakePosted() {
    std::lock_guard hold(lock_);
    return std::move(posted_);
  }
  int TakeDeclined() {
    std::lock_guard hold(lock_);
    return std::exchange(declined_, 0);
  }

 private:
  std::mutex lock_;
  std::vector<std::wstring> posted_;
  int declined_ = 0;
};

struct Client {
  Host host;
  CLog log{plat::ProcessClock()};
  CWebPull pull{host, log, plat::ProcessClock()};
  int port = 0;
};

// The port the server published for the user.
int PublishedPort() {
  const passwd* user = ::getpwuid(::geteuid());
  if (user == nullptr) std::abort();
  std::wstring text;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER,
                                L"Software\\Veltrane\\Orvanemgr\\webplug server\\" + plat::FromUtf8(user->pw_name),
                                L"port", &text) != plat::ERROR_SUCCESS)
    std::abort();
  return std::stoi(text);
}

Client& TheClient() {
  static Client* client = [] {
    auto* made = new Client;
    if (!made->pull.InitWebPullFun()) std::abort();
    made->pull.OpenGate();
    made->port = PublishedPort();
    return made;
  }();
  return *client;
}

// A connection to the server; one that a signal interrupted goes on, and its end is
// waited for.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<in_port_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0) std::abort();
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
  int error = errno;
  if (error == EINTR) {
    pollfd entry{fd, POLLOUT, 0};
    while (::poll(&entry, 1, kAnswerWaitMs) < 0 && errno == EINTR) {
    }
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    if (error == 0) return fd;
  }
  std::cerr << "cannot connect to the link: " << std::strerror(error) << "\n";
  std::abort();
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;  // libFuzzer's timer
    if (n < 0) return;                      // the server ended the connection first
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Everything the server sends until it ends the connection.
std::string ReceiveAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, kAnswerWaitMs);
    if (ready < 0 && errno == EINTR) continue;  // libFuzzer's timer
    if (ready != 1) std::abort();               // the server hangs
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

std::uint32_t Le32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// The whole frames at the front of the input, up to a length field the link refuses.
std::vector<std::string> Frames(std::string_view input) {
  std::vector<std::string> frames;
  while (input.size() >= 4) {
    const std::uint32_t length = Le32(input);
    if (length > kMaxPayload || input.size() - 4 < length) break;
    frames.emplace_back(input.substr(4, length));
    input.remove_prefix(4 + length);
  }
  return frames;
}

bool Refused(const std::string& request) {
  return request.empty() || request.size() % 2 != 0 || request.size() > webwire::kMaxRequestBytes;
}

// The text a taken request is posted as: the frame's, without the mark of an unknown page.
std::wstring PostedText(const std::string& request) {
  std::wstring text = webwire::ReadText(request);
  TakeAskUserMark(text);
  return text;
}

void CheckAnswers(const std::vector<std::string>& requests, std::string_view answers, const std::vector<std::wstring>& posted,
                  int declined) {
  std::size_t taken = 0;
  for (const std::string& request : requests) {
    if (answers.size() < 8 || Le32(answers) != 4) std::abort();
    const int code = static_cast<int>(Le32(answers.substr(4)));
    answers.remove_prefix(8);
    if (code == webresult::Code(webresult::kSuccess)) {
      if (Refused(request) || taken >= posted.size() || posted[taken++] != PostedText(request)) std::abort();
    } else if (code == webresult::Code(webresult::kInternal)) {
      if (Refused(request) || declined-- <= 0) std::abort();
    } else if (code != webresult::Code(webresult::kBadRequest) && code != webresult::Code(webresult::kParamInvalid) &&
               code != webresult::Code(webresult::kOtherAccount)) {
      std::abort();
    } else if (Refused(request) && code != webresult::Code(webresult::kParamInvalid)) {
      std::abort();
    }
  }
  if (!answers.empty() || taken != posted.size() || declined != 0) std::abort();
}

}  // namespace

// The server's threads allocate and free on their own time (their thread-local format
// cache among it), and libFuzzer's leak check between inputs, which counts one input's
// allocations and frees, reported such blocks as lost though nothing was kept (the check
// when the program exits finds none): leaks are left to that check.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static char noLeakCheck[] = "-detect_leaks=0";
  args.insert(args.begin() + 1, noLeakCheck);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  fuzztemp::UseHome("link_requests");
  TheClient();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Client& client = TheClient();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int fd = Connect(client.port);
  SendAll(fd, input);
  ::shutdown(fd, SHUT_WR);
  const std::string answers = ReceiveAll(fd);
  ::close(fd);
  CheckAnswers(Frames(input), answers, client.host.TakePosted(), client.host.TakeDeclined());
  return 0;
}
