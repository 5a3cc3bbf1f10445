#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <optional>

namespace peeruser {

// The uid that owns the TCP socket of IPv4 address local:localPort connected to
// remote:remotePort (ports and addresses in host order), asked of the kernel with
// NETLINK_SOCK_DIAG, else read from /proc/net/tcp; nothing when neither knows it.
std::optional<uid_t> SocketOwner(in_addr_t local, in_port_t localPort, in_addr_t remote, in_port_t remotePort);

// True when the socket at the other end of the connected TCP socket fd (on this machine)
// belongs to our effective uid.
bool PeerIsSameUser(int fd);

}  // namespace peeruser
