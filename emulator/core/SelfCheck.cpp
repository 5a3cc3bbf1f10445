/*
 * Probes a listener over a real HTTP or HTTPS connection until it answers 200. Each round makes a
 * new client with timeouts cut to the time left, and a failure is turned into an errno value and a
 * text. The loop gives up when the listener's thread has ended or the time is spent.
 */
#include "core/SelfCheck.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "plat/Tick.h"

namespace emu {

namespace {

constexpr char kProbeHost[] = "127.0.0.1";
constexpr plat::DWORD kProbeRetryMs = 50;

// The https client trusts the target's CA file and verifies the certificate, so a 200 also shows
// that the served certificate chains to that CA.
std::unique_ptr<httplib::ClientImpl> MakeProbeClient(const ProbeTarget& target) {
  if (target.scheme != "https") return std::make_unique<httplib::ClientImpl>(kProbeHost, target.port);
  auto client = std::make_unique<httplib::SSLClient>(kProbeHost, target.port);
  client->set_ca_cert_path(target.caFile.c_str());
  client->enable_server_certificate_verification(true);
  return client;
}

int ProbeErrorCode(httplib::Error error) {
  switch (error) {
    case httplib::Error::Connection: return ECONNREFUSED;
    case httplib::Error::ConnectionTimeout: return ETIMEDOUT;
    case httplib::Error::Read: return EIO;
    case httplib::Error::Write: return EPIPE;
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification: return EPROTO;
    default: return ECONNABORTED;
  }
}

// One attempt with timeouts of `seconds`: 0, or the failure's code and cause.
int ProbeOnce(const ProbeTarget& target, time_t seconds, std::string* cause) {
  std::unique_ptr<httplib::ClientImpl> client = MakeProbeClient(target);
  client->set_connection_timeout(seconds);
  client->set_read_timeout(seconds);
  client->set_write_timeout(seconds);
  httplib::Result result = client->Get("/__admin/journal");
  // The result is false when no response came at all; a response with another status is a failure
  // of its own kind, EBADMSG.
  if (result && result->status == 200) return 0;
  if (result) {
    *cause = target.scheme + " listener answered status " + std::to_string(result->status);
    return EBADMSG;
  }
  *cause = target.scheme + " listener: " + httplib::to_string(result.error());
  return ProbeErrorCode(result.error());
}

}  // namespace

int ProbeUntilAnswered(const ProbeTarget& target, plat::DWORD boundMs, std::string* cause) {
  const plat::DWORD start = plat::GetTickCount();
  for (;;) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps round to zero.
    const plat::DWORD spent = plat::GetTickCount() - start;
    // The inner min keeps the unsigned difference from going below zero. With a bound of 10000,
    // 2500 ms spent leaves 7 s, and 9600 ms leaves 0, raised to 1.
    const time_t left = std::max<time_t>(1, static_cast<time_t>((boundMs - std::min(spent, boundMs)) / 1000));
    const int rc = ProbeOnce(target, left, cause);
    if (rc == 0) return 0;
    // Tested after the attempt, so even a bound of 0 gets one try, and the code returned belongs
    // to the same attempt as *cause.
    if (!target.listening() || plat::GetTickCount() - start >= boundMs) return rc;
    plat::Sleep(kProbeRetryMs);
  }
}

}  // namespace emu
