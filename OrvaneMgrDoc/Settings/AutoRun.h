#pragma once

#include <string>

// Starting the client with the user's session: a desktop entry in the autostart folder
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart) that runs the host program. The
// option is on exactly when the entry file exists. Paths are UTF-8. Any thread.
namespace autorun {

// The entry's file name and its Name.
inline constexpr char kLinkName[] = "Tessaly管家.desktop";
inline constexpr char kDescription[] = "Tessaly管家";

// The autostart folder; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string AutostartDir();

// Writes the entry for target (a temporary file renamed into place; Exec as
// plat::DesktopExecProgram writes it); false when the path cannot be quoted or the file
// cannot be written.
bool CreateShortcut(const std::string& target, const std::string& link, const std::string& description);

bool GetAutoRun();
// On: makes the entry for the running program when it is missing. Off: deletes it.
void SetAutoRun(bool on);

}  // namespace autorun
