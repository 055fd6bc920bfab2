#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "services/analytics/AnalyticsService.h"

namespace app {

/// One recorded event as `korvane --events` prints it:
///   TIME session=S user=U NAME param=value ...
/// TIME is UTC with milliseconds ("2025-03-01T12:00:00.250Z"), U is "-" before a user id was
/// set, parameters come in their recorded order, and a value with white space, '"', '=' or a
/// control character is printed as a JSON string.
std::string FormatEvent(const services::RecordedEvent& event);

/// Prints the events recorded in the data directory `dataDir` (only those named `name` when
/// given), oldest first. Returns the exit status: 0, also when none were recorded; 1 when the
/// database cannot be read.
int PrintEvents(const std::string& dataDir, const std::optional<std::string>& name, std::FILE* out);

}  // namespace app
