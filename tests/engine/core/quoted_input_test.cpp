// Quoting input in messages: a short prefix, never cut inside a UTF-8 character, one line
// whatever the input holds.
#include "engine/core/quoted_input.h"

#include <gtest/gtest.h>

#include <string>

namespace apogee {
namespace {

TEST(QuotedInput, ShowsAShortEscapedPrefixOnOneLine) {
    struct Case {
        const char* name;
        std::string text;
        // Limits the bytes taken from the text; the surrounding quotes and the "..." come on top,
        // so "abcdef" with 3 gives abc... in the short form.
        size_t maxBytes;
        std::string quoted;
        // The same prefix without surrounding quotes. Quote marks and backslashes stay as they are
        // here, since there is no enclosing quote to end early, but line breaks and control bytes
        // are still escaped.
        std::string shortForm;
    };
    // Three bytes long: after 62 letters it would end at byte 65, so the cut moves back to 62;
    // after 61 it ends exactly at 64 and stays.
    const std::string euro = "\xE2\x82\xAC";
    // Texts holding a NUL are built with an explicit length, because a plain literal would end at
    // that byte. Malformed input is escaped byte by byte, including sequences shaped like a
    // character that UTF-8 forbids, such as the surrogate ED A0 80.
    const Case cases[] = {
        {"short text as it is", "fast", 64, "\"fast\"", "fast"},
        {"empty", "", 64, "\"\"", ""},
        {"exactly the limit", std::string(64, 'a'), 64, "\"" + std::string(64, 'a') + "\"", std::string(64, 'a')},
        {"one past the limit", std::string(65, 'a'), 64, "\"" + std::string(64, 'a') + "...\"",
         std::string(64, 'a') + "..."},
        {"ten megabytes", std::string(10'000'000, 'z'), 64, "\"" + std::string(64, 'z') + "...\"",
         std::string(64, 'z') + "..."},
        {"a character that would straddle the cut is left out", std::string(62, 'b') + euro + "c", 64,
         "\"" + std::string(62, 'b') + "...\"", std::string(62, 'b') + "..."},
        {"a character that ends at the cut stays", std::string(61, 'b') + euro + "c", 64,
         "\"" + std::string(61, 'b') + euro + "...\"", std::string(61, 'b') + euro + "..."},
        {"UTF-8 text kept", "caf\xC3\xA9 \xF0\x9F\x9A\x80", 64, "\"caf\xC3\xA9 \xF0\x9F\x9A\x80\"",
         "caf\xC3\xA9 \xF0\x9F\x9A\x80"},
        {"line breaks and tabs escaped", "a\nb\r\tc", 64, "\"a\\nb\\r\\tc\"", "a\\nb\\r\\tc"},
        {"control bytes and DEL escaped", std::string("\x01\x1f\x7f", 3), 64, "\"\\x01\\x1f\\x7f\"", "\\x01\\x1f\\x7f"},
        {"a NUL byte escaped", std::string("a\0b", 3), 64, "\"a\\x00b\"", "a\\x00b"},
        {"bytes that are not UTF-8 escaped", "\xff\xC0\xAF\xED\xA0\x80", 64, "\"\\xff\\xc0\\xaf\\xed\\xa0\\x80\"",
         "\\xff\\xc0\\xaf\\xed\\xa0\\x80"},
        {"a cut-off sequence at the end", "ok\xE6\x97", 64, "\"ok\\xe6\\x97\"", "ok\\xe6\\x97"},
        {"quotes and backslashes inside quotes", "say \"hi\" \\", 64, "\"say \\\"hi\\\" \\\\\"", "say \"hi\" \\"},
        {"a smaller limit", "abcdef", 3, "\"abc...\"", "abc..."},
    };
    for (const Case& c : cases) {
        // Names the failing row, as all rows share the two checks below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteInput(c.text, c.maxBytes), c.quoted);
        EXPECT_EQ(ShortInput(c.text, c.maxBytes), c.shortForm);
    }
}

}  // namespace
}  // namespace apogee
