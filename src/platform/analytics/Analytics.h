#pragma once
// The analytics sink: events by name, one line each in "analytics.log" in the
// data directory — the universal time stamp (ISO 8601, milliseconds), a tab,
// the name. Reporting never fails toward the caller. Main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform::Analytics {

inline constexpr std::string_view FileName = "analytics.log";
/// Longer names are cut; control characters (line breaks, tabs) become spaces.
inline constexpr std::size_t MaxEventNameLength = 256;
/// A log that has grown past this is moved to "analytics.log.1" (replacing
/// the older one) before the next line is written.
inline constexpr std::uintmax_t MaxFileBytes = 1024 * 1024;

/// Where the log lives; until this is called events only reach the debug log.
void SetDirectory(const std::filesystem::path& dataDirectory);
/// The log file in use, empty when none is set.
std::filesystem::path File();

/// Appends one event. An empty name (or one that is all blanks) is dropped.
/// False when nothing could be written (logged once per run).
bool ReportEvent(std::string_view name);

}  // namespace platform::Analytics
