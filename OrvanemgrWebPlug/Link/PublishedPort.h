#pragma once

#include <sys/types.h>

#include <string>

// Where the link's two ends meet: the server writes the port it bound as the string value
// "port" under the current user's key "Software\Veltrane\Orvanemgr\webplug server\<user>";
// the client reads it. The process-wide next-port counter starts at kFirstPort.
namespace publishedport {

inline constexpr int kFirstPort = 12560;
inline constexpr wchar_t kServerKeyPrefix[] = L"Software\\Veltrane\\Orvanemgr\\webplug server\\";

// The name of the user the process runs as: UserNameOf(geteuid()).
std::wstring UserName();
// The user's name in the user database (at most 260 characters); the uid in decimal for a
// user without an entry there (or with a longer name), so that every user has a key.
std::wstring UserNameOf(uid_t uid);
// kServerKeyPrefix followed by UserName().
std::wstring ServerKey();

int NextPort();
void SetNextPort(int port);

// Writes the port; false when the store could not be written.
bool Publish(int port);
// The published port; the next-port counter when none (or no number) is published.
int Read();

}  // namespace publishedport
