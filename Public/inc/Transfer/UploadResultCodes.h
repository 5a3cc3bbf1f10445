#pragma once

#include <cstddef>

// The service's answers that the upload kinds tell apart.
namespace upload_codes {

constexpr int kCloudFull = 9424;
constexpr int kSensitiveName = 9470;
constexpr int kSensitiveFolderName = 200009470;
constexpr int kBadRequest = 200000400;  // among others, a name too long
constexpr int kFolderExists = 200000408;
constexpr int kTooDeep = 200000650;
// Longer names make kBadRequest a refusal of the name.
constexpr std::size_t kNameLimit = 80;

}  // namespace upload_codes
