#pragma once

#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"

struct tagCatalogInfo;
struct tagContentInfo;

// New items from the service's records; the caller owns them. A number taken from a text is
// its leading decimal value (0 when empty or not a number); Etage and NamePath stay empty
// unless named here.

// A folder from a catalogue record: Id, Name, UpdateTime, ParentId (parentCatalogID), Path,
// ShareType (low 8 bits of shareType), CatalogLevel and Style (catalogType). The catalogue
// type is the folder's Style only: the item stays a folder.
std::unique_ptr<CacheFolder> FolderFromCatalogInfo(const tagCatalogInfo& info);

// A file from a content record: ContentSize (the whole 64-bit size), Id, Name, UpdateTime,
// ParentId (parentCatalogId), Etage (fileEtag), ShareType, ThumbnailUrl, BigThumbnailUrl,
// Digest, FileVersion; Style is the caller's file style of the name.
std::unique_ptr<CacheFile> FileFromContentInfo(const tagContentInfo& info, short style);
