#pragma once

#include <linux/netlink.h>

#include <cstdint>
#include <functional>

// Asks the kernel's routing socket for a dump of one kind (RTM_GETLINK, RTM_GETADDR,
// RTM_GETROUTE) over all address families, and hands each reply message to each, on the
// calling thread. Waits at most 2 s for each part of the reply. 0, or an errno.
int DumpNetlink(std::uint16_t type, const std::function<void(const nlmsghdr& message)>& each);
