/*
 * Passes the server's port to clients of the same user through a registry value, with a counter in
 * this process as the fallback. Publish and Read build the same per-user key from the effective
 * uid, so both ends must run as the same user to meet.
 */
#include "Link/PublishedPort.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cwctype>
#include <vector>

#include "plat/Registry.h"
#include "plat/Text.h"

namespace publishedport {

namespace {

constexpr std::size_t kMaxUserName = 260;
constexpr wchar_t kPortValue[] = L"port";
std::atomic<int> g_nextPort{kFirstPort};

}  // namespace

std::wstring UserName() { return UserNameOf(::geteuid()); }

std::wstring UserNameOf(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(uid, &entry, buf.data(), buf.size(), &found) != 0 || found == nullptr || found->pw_name[0] == '\0')
    return std::to_wstring(uid);
  std::wstring name = plat::FromUtf8(found->pw_name);
  return name.size() <= kMaxUserName ? name : std::to_wstring(uid);
}

std::wstring ServerKey() { return kServerKeyPrefix + UserName(); }

int NextPort() { return g_nextPort.load(); }

void SetNextPort(int port) { g_nextPort.store(port); }

bool Publish(int port) {
  return plat::Registry::SetString(plat::HKEY_CURRENT_USER, ServerKey(), kPortValue, std::to_wstring(port)) ==
         plat::ERROR_SUCCESS;
}

int Read() {
  std::wstring text;
  // Five characters at most keep the number below 100000, so the sum below cannot overflow.
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, ServerKey(), kPortValue, &text) != plat::ERROR_SUCCESS ||
      text.empty() || text.size() > 5) {
    return NextPort();
  }
  int port = 0;
  for (wchar_t c : text) {
    if (!std::iswdigit(c)) return NextPort();
    port = port * 10 + (c - L'0');
  }
  // Five digits can still give 70000 or 0, which are no usable ports.
  return port >= 1 && port <= 65535 ? port : NextPort();
}

}  // namespace publishedport
