#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace plat::detail {

// A non-blocking, close-on-exec Unix-domain stream socket; -1 with errno on failure.
int NewLocalSocket();

// False when the path does not fit a socket address.
bool MakeAddress(const std::string& path, sockaddr_un* address);

// True when the process at the other end of a connected socket runs as our effective uid.
bool PeerIsSameUser(int fd);

}  // namespace plat::detail
