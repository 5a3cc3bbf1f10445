#pragma once

#include <string>

#include "plat/Export.h"

// The user's mimeapps.list (freedesktop MIME applications associations), where xdg-mime
// records the default handler of a type.
namespace plat {

// $XDG_CONFIG_HOME/mimeapps.list when that is absolute, else ~/.config/mimeapps.list.
ORVANE_EXPORT std::string MimeAppsListPath();

// The text of a mimeapps.list without desktopFile among the handlers of mimeType, in every
// section (a line left without a handler goes); every other line as it stands. The text
// itself when desktopFile is no handler of mimeType there.
ORVANE_EXPORT std::string WithoutMimeHandler(const std::string& text, const std::string& mimeType,
                                             const std::string& desktopFile);

// Takes desktopFile out of the handlers of mimeType in the user's mimeapps.list (replaced
// whole; a file that does not name it is not touched). 0 when it is no handler there (any
// more), also without the file; else the errno that kept it.
ORVANE_EXPORT int RemoveMimeHandler(const std::string& mimeType, const std::string& desktopFile);

}  // namespace plat
