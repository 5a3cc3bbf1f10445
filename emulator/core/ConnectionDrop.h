#pragma once

namespace emu {

// Shuts down (both directions) the emulator's own TCP connection whose local and remote
// ports are these, found among the process's descriptors; the descriptor itself stays
// open for its owner to close. True when one was found. The peer sees the connection end
// without another byte.
bool ShutdownConnection(int localPort, int remotePort);

}  // namespace emu
