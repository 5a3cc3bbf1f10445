#pragma once

// Result codes of the emulated cloud disk, taken from the service's own code table.
namespace emu::disk {

// The store failed: the handler answers HTTP 500 instead of a result code.
inline constexpr int kStoreFailed = -1;

inline constexpr int kNotSignedIn = 9101;
inline constexpr int kBadRequest = 200000400;
inline constexpr int kFolderNameTaken = 200000408;  // createCatalogExt with manualRename 1
inline constexpr int kTooDeep = 200000650;
inline constexpr int kBadFileName = 204009151;
inline constexpr int kForeignAccount = 204009152;
inline constexpr int kBadFolderName = 204009156;
inline constexpr int kParentMissing = 204009404;
inline constexpr int kNameTaken = 204009405;
inline constexpr int kFolderMissing = 204009406;
inline constexpr int kDiskFull = 204009424;
// The upload announcement (pcUploadFileRequest) answers a full disk with the short code.
inline constexpr int kUploadDiskFull = 9424;
inline constexpr int kMoveInPlace = 204009457;
inline constexpr int kFixedFolderChanged = 204009459;
inline constexpr int kFixedFolderMoved = 204009462;
inline constexpr int kMoveIntoItself = 204009464;
inline constexpr int kCopyIntoItself = 204009496;
inline constexpr int kFixedFolderCopied = 204009502;
inline constexpr int kFixedFolderDeleted = 204009517;
inline constexpr int kFileMissing = 204029400;

// The deepest folder level below the root (level 0).
inline constexpr int kMaxLevel = 30;
// A new account's quota: 10 GiB.
inline constexpr long long kDefaultQuota = 10LL << 30;

}  // namespace emu::disk
