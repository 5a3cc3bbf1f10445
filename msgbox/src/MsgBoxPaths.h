#pragma once

#include <string>

// The box's picture folders in the program folder (the running executable's, so a box
// shown by a plug-in reads the installed client's pictures), each ending in '/'.
std::wstring GetMsgBoxImageDir();  // MsgBox/: the icons
std::wstring BkImageDir();         // images/BkImage/: buttons, check box, shadow
