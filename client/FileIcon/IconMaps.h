#pragma once

#include <map>
#include <string>

#include "FileIcon/IconEntry.h"

// The pictures "icons.ini" and the named-picture table describe, as paths under the
// program folder's "images" folder; images stay empty until asked for.
struct IconMaps {
  using Map = std::map<std::wstring, IconEntry>;
  Map large;  // key -> images/LICON/<file>
  Map small;  // key -> images/SICON/<file>
  Map third;  // key -> images/PICON/<file>
  Map named;  // name -> images/MyDocImg or ShareImg/<name>.png
};

// Which column of the named-picture table a reader takes.
enum class NamedPictures { kManager, kCache };

// Fills maps from programDir/icons.ini [PIC_CONFIG] (key=file name) and the named pictures
// of the given column. An empty programDir loads nothing. Existing entries are kept.
void LoadIconMaps(const std::wstring& programDir, NamedPictures column, IconMaps& maps);

// The icon key of a catalogue item: for a folder "PhoneVideo" or "PhonePic" when the id
// names a phone backup folder, else "folder"; for a file its extension with the dot in
// lower case, ".null" when it has none.
std::wstring IconKey(const std::wstring& catalogId, bool isFile, const std::wstring& name);

// The entry of key, else the map's "unknown" entry (created empty when the section had
// none), its image loaded when still empty.
plat::ui::Image* LookUpIcon(IconMaps::Map& map, const std::wstring& key);
