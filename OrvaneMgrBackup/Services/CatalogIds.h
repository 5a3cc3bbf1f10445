#pragma once

#include <string>

// The service names a folder of the signed-in user's own either by its 20-character id or
// by the full id (the user's catalogue-ID prefix followed by those 20 characters).

// Whether a and b name the same folder: equal, or one of 20 characters and the other a
// longer id ending with it. Ids that both come from the user's own replies or records only:
// the prefix itself is not checked.
bool SameCatalogId(const std::wstring& a, const std::wstring& b);
