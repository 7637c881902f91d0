// The native settings file's bytes (settings.json in a fresh data folder) through the store's
// start-up. Either the file is accepted, and then the store holds what Parse reads, the text the
// store would write back parses to the same values, and a change saved and read by a new start
// comes back with everything else; or it is refused, and then the store starts empty, the bytes
// are kept aside unchanged as settings.json.corrupt-<time> and settings.json is gone.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "fuzz_common.h"
#include "platform/file_settings_store.h"

namespace {

using namespace apogee;
namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder scratch("apogee-fuzz-settings");
    scratch.Empty();
    const fs::path folder = scratch.Path();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(folder / "settings.json", std::ios::binary);
        out << bytes;
    }

    Values parsed;
    std::string reason;
    const bool valid = FileSettingsStore::Parse(bytes, parsed, reason);
    auto quiet = [](LogLevel, std::string_view) {};
    FileSettingsDef def{folder.string(), "settings.json", quiet};
    Values kept;
    {
        FileSettingsStore store(def);
        if (valid) {
            APOGEE_FUZZ_CHECK(store.Values() == parsed, "the store holds what Parse reads");
            std::string text;
            APOGEE_FUZZ_CHECK(FileSettingsStore::Serialize(parsed, text), "accepted keys can be written");
            Values again;
            APOGEE_FUZZ_CHECK(FileSettingsStore::Parse(text, again, reason) && again == parsed,
                              "written text reads back the same values: " + text);
        } else {
            APOGEE_FUZZ_CHECK(store.Values().empty(), "a refused file starts the store empty");
            APOGEE_FUZZ_CHECK(!fs::exists(folder / "settings.json"), "a refused file is moved out of the way");
            int aside = 0;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) {
                    ++aside;
                    APOGEE_FUZZ_CHECK(ReadFile(entry.path()) == bytes, "the file kept aside holds the bytes unchanged");
                }
            APOGEE_FUZZ_CHECK(aside == 1, "a refused file is kept aside once");
        }
        store.SetInt("GameLevel", static_cast<int>(size));
        APOGEE_FUZZ_CHECK(store.Saved(), "a change is saved");
        kept = store.Values();
    }
    FileSettingsStore reopened(def);
    APOGEE_FUZZ_CHECK(reopened.Values() == kept, "a new start reads back every saved value");
    return 0;
}
