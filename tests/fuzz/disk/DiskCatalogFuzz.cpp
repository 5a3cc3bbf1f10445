// Replies of the catalogue class CICatalog: every reader on the reply text, and the reply
// through the dispatcher under each of the class's operation codes.

#include "ReplyFuzz.h"
#include "server/src/disk/ICatalog.h"

namespace {

constexpr std::initializer_list<int> kCodes = {
    EN_CATALOG_GETWHOLE,  EN_CATALOG_LS,         EN_CATALOG_MKDIR,
    EN_CATALOG_REMOVE,    EN_CATALOG_COPY,       EN_CATALOG_MVOE,
    EN_CATALOG_UPDATE,    EN_CATALOG_QUERY,      EN_CATALOG_CREATEMULTICATALOG,
    EN_CATALOG_SYNC_INFO, EN_CATALOG_VIRDIRINFO, EN_CATALOG_GETRECURSIVEDISK};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reply_fuzz::Prepare(kCodes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reply_fuzz::ReadAndDispatch(kCodes, data, size, &CICatalog::ParseGetDiskRet, &CICatalog::ParseGetRecursiveDiskRet,
                              &CICatalog::ParseGetWholeCatalogRet, &CICatalog::ParseSyncDirInfo,
                              &CICatalog::ParseCreateCatalogRet, &CICatalog::ParseCreatMultiCatalog,
                              &CICatalog::ParseUpdateCatalogInfoRet, &CICatalog::ParseDelCatalog,
                              &CICatalog::ParseQryCtnCtlgCountRet, &CICatalog::ParseCopyContentCatalogRet,
                              &CICatalog::ParseMoveContentCatalogRet, &CICatalog::ParseMgtVirDirInfo);
  return 0;
}
