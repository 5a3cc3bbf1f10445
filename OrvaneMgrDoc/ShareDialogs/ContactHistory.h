#pragma once

#include <string>
#include <vector>

class IShareSettings;

// The three most recent recipients, newest first, under the keys "contact1" to "contact3"
// of a section of the settings file: "CONTACT_HISTORY" for the numbers a folder was shared
// with or a link was sent to by SMS, "SHARELINK_HISTORY" for the share-link dialog's
// recipients (numbers and addresses).
namespace history {

inline constexpr wchar_t kContactSection[] = L"CONTACT_HISTORY";
inline constexpr wchar_t kShareLinkSection[] = L"SHARELINK_HISTORY";

// The value of "contact<index>" (1 to 3).
std::wstring Read(IShareSettings& settings, const wchar_t* section, int index);
// The new texts (newest first), then the old ones, without empty ones and repeats, at most
// three.
std::vector<std::wstring> Merge(const std::vector<std::wstring>& fresh, const std::vector<std::wstring>& old);
// Merges the new texts into the section and writes as many keys as the merge holds; the
// keys beyond keep their values.
void Update(IShareSettings& settings, const wchar_t* section, const std::vector<std::wstring>& fresh);

}  // namespace history
