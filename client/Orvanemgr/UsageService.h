#pragma once

#include "MainWindow/MainService.h"

// The service library's flat API, through which the tray, the floating window and the lock
// send their usage events as the main window does. Lives as long as the process.
IMainService& UsageService();
