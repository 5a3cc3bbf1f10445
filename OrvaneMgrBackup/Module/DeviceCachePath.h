#pragma once

#include <string>

// The device backup's cache folder of an account: <data folder>/<account>/ExternDeviceCache,
// then /<sub> when sub is given. Empty (nothing to create or delete) when the data folder or
// the account is empty, or when the account or sub is no single plain name (empty, ".",
// "..", or holding '/'): device labels and names come from the device.
std::wstring GetExternDeviceCachePath(const std::wstring& dataDir, const std::wstring& account,
                                      const std::wstring& sub);
