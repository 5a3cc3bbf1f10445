#pragma once

#include "plat/msg/Messages.h"
#include "plat/ui/UiMessages.h"

class IModule;

// Runs the network settings dialog modally over parent (the log-in window) on the settings
// of the file-manager module doc, which stores and applies what the user saves; without a
// module the dialog shows no proxy and saves nothing. Returns the dialog's end code (1
// saved, 2 closed, -1 not shown). GUI thread.
plat::ui::INT_PTR RunProxyDlg(plat::HWND parent, IModule* doc);
