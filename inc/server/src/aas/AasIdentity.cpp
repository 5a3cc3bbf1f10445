/*
 * Gives out the identity texts of the session and the system's name, bits and version mark;
 * AddHttpHeader changes two of those texts.
 */
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasState.h"
#include "server/src/aas/SystemInfo.h"

std::wstring CAas::GetChannelSrcHeader() { return SessionText(&AasState::channelSrcHeader); }

std::wstring CAas::GetChannelSrcSafeBoxHeader() { return SessionText(&AasState::channelSrcSafeBoxHeader); }

std::wstring CAas::GetUserAgent() { return SessionText(&AasState::userAgent); }

// userAgent grows with every call while xSource keeps the last header: "A" then "B" append "AB"
// and leave "B".
int CAas::AddHttpHeader(const std::wstring& header) {
  CScopedLock lock(Aas().session);
  Aas().userAgent += header;
  Aas().xSource = header;
  return 0;
}

std::wstring CAas::GetXSource() { return SessionText(&AasState::xSource); }

int CAas::GetSystemBits() { return SystemInfo::Bits(); }

std::wstring CAas::getSystemName() { return SystemInfo::Name(); }

std::wstring CAas::getVersionMark() { return SystemInfo::VersionMark(); }
