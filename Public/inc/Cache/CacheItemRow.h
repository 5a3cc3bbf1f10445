#pragma once

#include <sqlite3.h>

#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"

// Readers of the current row of a stepped full-row select of Cache.db into a new item the
// caller owns. Columns are taken by position:
//   CatalogInfo: CatalogId, CatalogName, UpdateTime, ParentId, Path, Etage, CatalogState,
//     ShareType, Progress, BeRead, ContentSize, QueryTime, BeModified, SortInfo, IsComplete,
//     IsFile, IsShared, NamePath, CatalogLevel, Style;
//   FileInfo: FileId, FileName, UpdateTime, ParentId, Etage, FileState, ShareType, Progress,
//     BeRead, ContentSize, ThumbnailUrl, FileVersion, hType, Thumbnail, Digest,
//     BigThumbnailUrl, FileStyle, IsFile, IsShared, NamePath.
// A NULL text column fails the row: the reader gives null and the row is dropped. Bit 0x10000
// of State is cleared. The IsFile column never changes the kind: a CatalogInfo row is a
// folder and a FileInfo row a file whatever that column holds. 16-bit fields take the low
// 16 bits of the 32-bit value.
std::unique_ptr<CacheFolder> ReadCatalogRow(sqlite3_stmt* statement);
std::unique_ptr<CacheFile> ReadFileRow(sqlite3_stmt* statement);
