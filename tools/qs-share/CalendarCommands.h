#pragma once

#include <string>

// qs-share's calendar commands on the signed-in account's calendar, over the flat API's
// calendar exports (the account's session reaches the calendar at sign-in). Each gives 0 or the failing result code.
namespace calendarcmd {

// Writes the event uid with the summary and the iCalendar date-times start and end
// (20261215T090000Z): created when the calendar lacks it, replaced when it has it.
int Put(const std::string& uid, const std::string& summary, const std::string& start, const std::string& end);

// Appends one line per event, uid and summary separated by a tab, sorted by uid.
int List(std::string* out);

// Deletes the event uid; found is false (and the result 0) when the calendar lacks it.
int Delete(const std::string& uid, bool* found);

// The value of the first property name (as "SUMMARY") of iCalendar text, unfolded and
// unescaped; empty when there is none.
std::wstring PropertyValue(const std::wstring& ical, const std::wstring& name);

}  // namespace calendarcmd
