#pragma once

#include <string>

#include "plat/Clock.h"
#include "plat/Event.h"

// One advert picture download through the transfer engine, with a bounded wait.

// How long a picture is waited for: at most limitMs of clock, and not at all once stop (when
// given) is set.
struct PictureWait {
  plat::Clock& clock;
  plat::Event* stop = nullptr;
  plat::DWORD limitMs = 0;
};

// The last component of url, file name and extension as the client names the picture (a
// query stays in it); empty when it is no plain file name: empty, "." or "..", or holding a
// control character or one of \ / : * ? " < > |.
std::wstring AdvertPictureName(const std::wstring& url);

// The header block of a picture request: the "x-app-sessionid" line of the application-lock
// session only for an https URL of a configured host (CTransferAddress::IsTrusted), else
// nothing. The engine verifies the TLS peer.
std::wstring AdvertPictureHeader(const std::wstring& url);

// Downloads url into folder + AdvertPictureName(url); folder holds that path afterwards.
// True when the transfer succeeded within the wait. A transfer given up is stopped and the
// engine frees its task when it ends; nothing is left to the caller.
bool FetchAdvertPicture(const std::wstring& url, std::wstring& folder, const PictureWait& wait);
