#pragma once

#include <cstddef>
#include <string>

#include "Push/PushSocket/XmppSocket.h"

// The stream client's send and receive, with the waits of the service's protocol.
inline constexpr plat::DWORD kSocketWaitMs = 5000;
inline constexpr std::size_t kReceiveBlockBytes = 4096;

// Sends the whole text as UTF-8 within waitMs. False when the socket is not connected, a
// send failed, or the wait ran out (then socket.timedOut is set).
bool SocketSend(const std::wstring& text, XmppSocket& socket, plat::DWORD waitMs = kSocketWaitMs);

// Replaces block with what arrives within waitMs, at most kReceiveBlockBytes. True when
// some bytes came. False at once for a socket that is not connected; a wait that ran out
// sets socket.timedOut; when the peer has ended the connection, or it failed, the socket is
// closed.
bool SocketReceive(XmppSocket& socket, std::string& block, plat::DWORD waitMs = kSocketWaitMs);
