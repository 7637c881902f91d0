/*
 * Reads the stored id and returns it if its shape is right; otherwise draws a new one, writes it
 * to a temporary file and renames that over the real name.
 */
#include "platform/analytics/install_id.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/analytics_record.h"

namespace apogee {
namespace {

bool IsId(const std::string& text) {
    if (text.size() != 32) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

InstallId LoadOrCreateInstallId(const std::string& folder) {
    const std::filesystem::path path = std::filesystem::path(folder) / "install-id";
    InstallId result;
    {
        std::ifstream in(path);
        // A missing file leaves the id empty, which IsId refuses.
        std::getline(in, result.id);
    }
    if (IsId(result.id)) return result;
    result.id = analytics::NewSessionId();
    result.created = true;
    const std::string temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << result.id << "\n";
        out.flush();
        result.kept = static_cast<bool>(out);
    }
    std::error_code ec;
    // Only a fully flushed file may replace the old one; if either step fails, the new id still
    // serves this run.
    if (result.kept) std::filesystem::rename(temp, path, ec);
    if (!result.kept || ec) {
        result.kept = false;
        std::filesystem::remove(temp, ec);
    }
    return result;
}

}  // namespace apogee
