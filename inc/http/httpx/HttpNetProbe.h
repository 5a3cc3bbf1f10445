#pragma once

// Installs the network tracker's HTTP steps: the engine's record of a recent reply
// (CCurlNetRequest's network state, read and then cleared) and the probe page fetched
// through CHttpX::ConnectUrlReturn. The account server's step is left as it is. Any thread.
void InstallHttpNetProbe();
