#pragma once
// Reading a record from JSON already parsed (the collector parses a batch once and reads each of
// its records from the tree).

#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics_record.h"

namespace apogee {

// False (with `error` naming the field) when `j` is not a record within the limits.
bool ParseAnalyticsRecord(const nlohmann::json& j, AnalyticsRecord& out, std::string& error);

}  // namespace apogee
