#pragma once

#include <cstdint>

#include "Transport/Records/TaskRecords.h"

// Takes a removed element's bytes out of its item. Only a file counts: TotalSize falls by
// the element's TotalSize when it holds at least that much, CompletedSize by the element's
// CompletedSize when it holds more, else to 0. Returns how far TotalSize fell.
std::int64_t RemoveElementSizes(TaskItemRecord& item, const TaskElementRecord& element);
