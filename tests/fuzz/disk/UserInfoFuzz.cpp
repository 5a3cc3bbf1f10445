// Replies of the disk-information class CIUser: both readers on the reply text, and the
// reply through the dispatcher under the disk information's code.

#include "ReplyFuzz.h"
#include "server/src/user/IUser.h"

namespace {

constexpr std::initializer_list<int> kCodes = {EN_CALLBACK_GETDISKINFO};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reply_fuzz::Prepare(kCodes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reply_fuzz::ReadAndDispatch(kCodes, data, size, &CIUser::ParseGetDiskInfo, &CIUser::ParseGetLoginLog);
  return 0;
}
