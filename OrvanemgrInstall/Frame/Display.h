#pragma once

// Whether the installer has a display to show windows on: DISPLAY or WAYLAND_DISPLAY set
// and not empty. A hidden installation (over ssh, from a script, by cron) runs without one:
// the wizard then runs on Qt's offscreen platform, its two questions of hidden mode are
// answered "取消" with their text on standard error, and "/START" starts no client.
bool HasDisplay();
