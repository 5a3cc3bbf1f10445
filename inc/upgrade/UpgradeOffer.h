#pragma once

#include <optional>
#include <string>

#include "plat/Export.h"

// The package that the last version check offered: taken only from a reply of the account
// service's version check, which goes over verified HTTPS. A download of that URL must
// match its size and MD5 before it is reported complete. Any thread.
struct ORVANE_EXPORT UpgradeOffer {
  std::wstring url;
  std::wstring md5;   // upper-case hexadecimal, compared without case
  std::wstring size;  // decimal text as the reply gave it; may be empty

  static void Remember(const UpgradeOffer& offer);
  // The offer of that URL, when the last check made one.
  static std::optional<UpgradeOffer> For(const std::wstring& url);
};
