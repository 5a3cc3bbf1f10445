#pragma once

#include <string>

namespace sdk {

// Brings a request class's session up to the account layer's current one (user, service
// address, token, device id, application-lock session) before an export sends with it, so
// that a token or address that changed since log-in is used.
//
// One lock serialises every refresh, and a class is initialised again only when one of the
// five values differs from what the last refresh gave it, or the account layer initialised
// the classes itself since (a new session, CAas::InitGeneration); requests copy a class's session
// under the service library's header lock, so they see the old or the new one whole.
// deviceId, when not empty, replaces the account's device id for this refresh.
void RefreshCatalog(const std::wstring& deviceId = {});
void RefreshContent();
void RefreshTransfer(const std::wstring& deviceId = {});

// The application-lock session id that the refresh hands on, also sent as a header by the
// transfer exports.
std::wstring SessionId();

}  // namespace sdk
