#pragma once

#include <string>

// The size and modification-time texts of items, as the views and the details area show them.

// Bytes as "GB" above 1024^3, "MB" above 1024^2, else "KB" (0 stays 0, anything below 1024
// shows as 1); two decimals except for those two, the unit after two spaces.
void FormatSizeText(double size, std::wstring* out);

// A stamp "YYYYMMDDhhmmss" becomes "YYYY/MM/DD hh:mm" in place (seconds dropped). A text
// that does not start with twelve digits is left as it is.
void FormatTimeText(std::wstring* text);
