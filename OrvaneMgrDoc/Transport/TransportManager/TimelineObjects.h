#pragma once

#include <string>

#include "Transport/Records/TaskRecords.h"

// One "<obj>" item of the timeline report: name, "|", kind, "|", id, "||", file type, "|",
// end time. A "|", "<" or ">" in the name or the id is written as "_", since it would end a
// field or the item.
std::wstring TimelineObjItem(const TimelineEntry& entry, int fileType);
