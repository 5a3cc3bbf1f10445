#pragma once

#include <memory>

#include "NetTrack/NetWatch.h"
#include "plat/UniqueFd.h"

// The network configuration as the kernel's routing socket tells it. Change notices are the
// link and address events (RTMGRP_LINK, RTMGRP_IPV4_IFADDR, RTMGRP_IPV6_IFADDR); each Query
// reads links, addresses and routes afresh. A usable interface is up, has a carrier and is
// not the loopback; a counted address has global scope and is neither tentative nor failed;
// a counted route is a default route of the main table through a usable interface.
class NetlinkWatch final : public INetWatch {
 public:
  // Null when the socket could not be opened or subscribed; errno says why.
  static std::unique_ptr<NetlinkWatch> Open();

  int Fd() const override { return fd_.Get(); }
  bool TakeChanges() override;
  int Query(NetAddressState* state) override;

 private:
  explicit NetlinkWatch(int fd) : fd_(fd) {}

  plat::UniqueFd fd_;
};
