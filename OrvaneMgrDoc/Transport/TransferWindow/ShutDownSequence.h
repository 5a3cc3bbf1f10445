#pragma once

class IPowerOff;
class ITransferTipHost;

// Switches the computer off: nothing when the login manager cannot be reached; with the
// user interface locked the remembered password of the account is forgotten first. The
// answer to the power-off is only logged. GUI thread.
void RunShutDownSequence(ITransferTipHost& host, IPowerOff& power);
