#pragma once

#include "server/src/aas/AasRecords.h"

struct UpgradeDlgEnv;

// The upgrade window's process-wide entry: one window per process, made on the first
// start request and reused with new version information by later ones. The upgrade lock
// guards only the window pointer; nothing waits under it, and no prompt runs inside
// StartUpgradeDlg (the start is posted to the window).

// The program's parts for the window, before the first StartUpgradeDlg; null forgets them
// (after CloseUpgradeDlg). The parts must outlive the window.
void SetUpgradeDlgEnv(const UpgradeDlgEnv* env);

// Starts or updates the upgrade (GUI thread): false at once for a null info or without the
// parts, and when the window cannot be made (no skin or form) or the start could not be
// posted; true once the start is posted, and true without doing anything when info offers
// no package (an address other than http(s), or no MD5). flags: UpgradeDlgFlags; confirmed: the user agreed
// already (version dialog).
bool StartUpgradeDlg(const tagCheckVersionRet* info, int flags, bool confirmed);

// True when the window exists and is shown. Any thread.
bool IsUpgradeDlgVisible();

// Destroys the window (GUI thread), stopping its package check; the download, if one runs,
// ends on its own and reports to a window that no longer exists.
void CloseUpgradeDlg();
