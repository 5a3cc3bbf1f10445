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
  using reply_fuzz::Read;
  const reply_fuzz::Reply reply = reply_fuzz::MakeReply(data, size);
  Read(&CIUser::ParseGetDiskInfo, reply.body);
  Read(&CIUser::ParseGetLoginLog, reply.body);
  reply_fuzz::Dispatch(kCodes, reply);
  return 0;
}
