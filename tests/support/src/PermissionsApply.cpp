/*
 * Makes file mode bits count even for root while the object lives. The constructor saves the
 * calling thread's effective capabilities and clears the three that bypass permissions; the
 * destructor puts the saved words back. Permitted capabilities stay untouched, so the cleared ones
 * can be raised again.
 */
#include "support/PermissionsApply.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace support {
namespace {

constexpr int kPassOver[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

bool Read(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool Write(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
  __user_cap_data_struct data[2] = {};
  if (!Read(data)) return;
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  // Each word holds 32 capabilities: CAP_FOWNER, 3, is bit 3 of word 0.
  for (int cap : kPassOver) data[cap / 32].effective &= ~(1u << (cap % 32));
  dropped_ = Write(data);
  holds_ = dropped_ || ::geteuid() != 0;
}

PermissionsApply::~PermissionsApply() {
  if (!dropped_) return;
  __user_cap_data_struct data[2] = {};
  if (!Read(data)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  Write(data);
}

}  // namespace support
