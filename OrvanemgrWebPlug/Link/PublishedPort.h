#pragma once

#include <string>

// Where the link's two ends meet: the server writes the port it bound as the string value
// "port" under the current user's key "Software\Veltrane\Orvanemgr\webplug server\<user>";
// the client reads it. The process-wide next-port counter starts at kFirstPort.
namespace publishedport {

inline constexpr int kFirstPort = 12560;
inline constexpr wchar_t kServerKeyPrefix[] = L"Software\\Veltrane\\Orvanemgr\\webplug server\\";

// The name of the user the process runs as (at most 260 characters); empty when unknown.
std::wstring UserName();
// kServerKeyPrefix followed by UserName(); empty when the user is unknown.
std::wstring ServerKey();

int NextPort();
void SetNextPort(int port);

// Writes the port; false when the user is unknown or the store could not be written.
bool Publish(int port);
// The published port; the next-port counter when none (or no number) is published.
int Read();

}  // namespace publishedport
