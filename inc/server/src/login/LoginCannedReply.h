#pragma once

#include <string>

// The test mode's answer to every portal request: a successful sign-in of the mobile number
// named in the request address ("mobileno=" and the 11 characters after it; empty without
// one), with the uri, user id and four credentials of the test settings (PortalSettings).
std::wstring CannedSignInReply(const std::wstring& requestUrl);
