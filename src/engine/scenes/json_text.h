#pragma once
// Reading JSON content files: the whole file as text, and a parse that reports malformed text
// with its line and column instead of throwing.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace apogee {

// Scenes and prefabs are a few kilobytes; a bigger file is refused rather than read into memory.
inline constexpr long long kMaxContentFileBytes = 16LL * 1024 * 1024;

// False when the file cannot be opened (`problem` untouched), or with `problem` set ("is not a
// regular file", "is N bytes, more than the 16 MiB ...") when it is not read.
bool ReadTextFile(const std::string& path, std::string& out, std::string* problem = nullptr);
bool FileExists(const std::string& path);

// False on malformed text, with `error` = "malformed JSON at line L, column C: <reason>".
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace apogee
