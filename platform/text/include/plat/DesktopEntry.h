#pragma once

#include <string>

#include "plat/Export.h"

namespace plat {

// A program path as one argument of a desktop entry's Exec key (the freedesktop desktop
// entry format). A path of plain characters stays bare (xdg-open's generic mode reads no
// quotes); one holding a reserved character (blank, tab, '"', '\'', '\\', '>', '<', '~',
// '|', '&', ';', '$', '*', '?', '#', '(', ')', '`') is put in double quotes with '"', '`',
// '$' and '\\' escaped by a backslash. Every '%' is doubled (a field code otherwise), and
// the result is escaped as a string value (each backslash doubled). Empty for a path that
// no Exec can hold: empty, relative, or with a control character.
ORVANE_EXPORT std::string DesktopExecArgument(const std::string& program);

// The program part of an Exec value that starts program: DesktopExecArgument, and when the
// path holds a '%' a program GLib can find before it (GLib looks the first word up as a
// file without undoing "%%" and refuses the whole entry when it is not found): "env ", or
// when the path also holds a '=' (which env would read as a variable) sh -c 'exec "$0"
// "$@"' in the Exec value's quoting. Arguments may follow. Empty when the path cannot be
// held.
ORVANE_EXPORT std::string DesktopExecProgram(const std::string& program);

// A text as a desktop entry string value (Name, Path, ...): '\\' doubled, line breaks,
// tabs and carriage returns as \n, \t and \r, so the text stays on its one line.
ORVANE_EXPORT std::string DesktopStringValue(const std::string& text);

}  // namespace plat
