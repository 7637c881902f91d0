#pragma once
// Log: the game's logging facade. Messages pass to the engine log unchanged, with no prefix.

#include <string_view>

namespace apogee {

class Log {
public:
    static void Debug(std::string_view message);  // info line
    static void Warn(std::string_view message);   // warning line
    static void Error(std::string_view message);  // error line
    // Asks the engine to pause (a debugger break); only meaningful in a development build.
    static void Break();
};

}  // namespace apogee
