#pragma once

#include "PlugInContract/FolderPickRecords.h"

class ICloudFolderService;
class IFolderPickHost;

// Module codes 2833 (folder mode) and 2834 (item mode): runs the choose-cloud-folder dialog
// modally for the request and writes the result (IDOK, IDCANCEL, -1 without the skin form;
// the item chosen at the last OK press). GUI thread only.
void RunFolderPick(IFolderPickHost& host, ICloudFolderService& service, int code, const FolderPickRequest& request,
                   FolderPickResult& result);
