#pragma once
// Reading JSON content files: the whole file as text, and a parse that reports malformed text
// with its line and column instead of throwing.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace apogee {

// False when the file cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);
bool FileExists(const std::string& path);

// False on malformed text, with `error` = "malformed JSON at line L, column C: <reason>".
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace apogee
