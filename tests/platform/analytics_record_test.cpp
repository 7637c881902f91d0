/*
 * Pins the JSON text of analytics records and the helpers around them. A report goes through From
 * to a record, through ToJson to text and through Parse back to a record, and the tests compare
 * the exact text, so key order and spelling are part of the contract. Parse is also given broken
 * input, one fault at a time, and must name the field in its error. The remaining tests cover the
 * language tag, the collector URL check and its log line, session ids and the body that wraps a
 * batch.
 */
#include "platform/analytics_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace apogee {
namespace {

TEST(AnalyticsRecord, CarriesTheReportAndWhatEveryRecordNamesAndReadsBack) {
    const AnalyticsReport report{.sdk = "level", .event = "level_fail", .level = "3", .attempt = 0};
    // This overload takes no install, version, system or language, and the record still writes
    // those keys, with empty text. Zero attempt and play time are written too, not left out.
    const AnalyticsRecord r = AnalyticsRecord::From(report, "0123abcd", 7, 1766553600123, "4b45537", "linux");
    EXPECT_EQ(r.ToJson(),
              "{\"session\":\"0123abcd\",\"seq\":7,\"sdk\":\"level\",\"event\":\"level_fail\",\"level\":\"3\","
              "\"attempt\":0,\"time\":1766553600123,\"build\":\"4b45537\",\"platform\":\"linux\",\"install\":\"\","
              "\"version\":\"\",\"os\":\"\",\"lang\":\"\",\"play_ms\":0}");
    AnalyticsRecord back;
    std::string error;
    ASSERT_TRUE(AnalyticsRecord::Parse(r.ToJson(), back, error)) << error;
    // Comparing the text again checks every written field at once, so a field Parse forgot would
    // show up here if its value differs from the default.
    EXPECT_EQ(back.ToJson(), r.ToJson());
}

TEST(AnalyticsRecord, NamesTheInstallVersionOsLanguageAndPlayTimeAndOlderRecordsStillRead) {
    const AnalyticsReport report{
        .sdk = "level", .event = "level_complete", .level = "2", .attempt = 0, .playMs = 41250};
    // The Context overload carries what stays the same for a session; only the report, the
    // sequence number and the time are passed separately.
    AnalyticsRecord::Context context;
    context.session = "s1";
    context.build = "4b45537";
    context.platform = "linux";
    context.install = "a41c";
    context.version = "0.4.0";
    context.os = "linux";
    context.lang = "en-GB";
    const AnalyticsRecord r = AnalyticsRecord::From(report, context, 3, 1766553600123);
    EXPECT_EQ(r.ToJson(),
              "{\"session\":\"s1\",\"seq\":3,\"sdk\":\"level\",\"event\":\"level_complete\",\"level\":\"2\","
              "\"attempt\":0,\"time\":1766553600123,\"build\":\"4b45537\",\"platform\":\"linux\",\"install\":\"a41c\","
              "\"version\":\"0.4.0\",\"os\":\"linux\",\"lang\":\"en-GB\",\"play_ms\":41250}");
    // A record an older build queued, without the later keys.
    AnalyticsRecord old;
    std::string error;
    // The five later keys, install, version, os, lang and play_ms, may be missing and leave the
    // defaults. Making one of them required would refuse records already waiting in a queue on a
    // device.
    ASSERT_TRUE(AnalyticsRecord::Parse(R"({"session":"s","seq":1,"sdk":"level","event":"e","level":"1","attempt":0,)"
                                       R"("time":1,"build":"b","platform":"p"})",
                                       old, error))
        << error;
    EXPECT_EQ(old.install, "");
    EXPECT_EQ(old.playMs, 0);
}

TEST(AnalyticsRecord, TheLanguageIsCutToLanguageAndRegion) {
    // The encoding after the dot and the modifier after the @ are cut, the underscore becomes a
    // hyphen, and case is normalised, so pt-br gives pt-BR. A region is two letters or three
    // digits: 419 stays, while GBR is dropped and only en remains. Without a usable language, as
    // in C or x1_ZZ, the tag is und.
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB.UTF-8", "en-GB"},   {"de_DE@euro", "de-DE"},
        {"pt-br", "pt-BR"},         {"fr", "fr"},
        {"es_419.UTF-8", "es-419"}, {"C", "und"},
        {"POSIX", "und"},           {"", "und"},
        {"x1_ZZ", "und"},           {"en_GBR", "en"},
    };
    for (const auto& [locale, tag] : cases) EXPECT_EQ(analytics::LanguageTag(locale), tag) << locale;
}

TEST(AnalyticsRecord, TextThatIsNotUtf8IsReplacedNotThrown) {
    // The byte 0xFF cannot occur in UTF-8. It comes back as the three bytes EF BF BD, the
    // replacement character U+FFFD, and the valid text before it is kept.
    const AnalyticsReport report{.sdk = "app", .event = "design\xff", .level = ""};
    const std::string json = AnalyticsRecord::From(report, "s", 1, 0, "b", "p").ToJson();
    AnalyticsRecord back;
    std::string error;
    ASSERT_TRUE(AnalyticsRecord::Parse(json, back, error)) << error;
    EXPECT_EQ(back.event, "design\xEF\xBF\xBD");
}

TEST(AnalyticsRecord, ParseNamesTheFieldThatIsWrong) {
    struct Case {
        std::string json;
        const char* error;
    };
    // Holds the required fields except session and seq, which the last check of this test adds.
    const std::string good = R"("sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b","platform":"p")";
    const Case cases[] = {
        {"[1]", "not a JSON object"},
        {"{\"seq\":1,", "not a JSON object"},
        {R"({"seq":1,"sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b","platform":"p"})",
         "\"session\" is missing or not text"},
        {R"({"session":"s","seq":"1","sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b",
             "platform":"p"})",
         "\"seq\" is missing or not a whole number"},
        {R"({"session":"s","seq":1.5,"sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b",
             "platform":"p"})",
         "\"seq\" is missing or not a whole number"},
        {R"({"session":"s","seq":0,"sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b",
             "platform":"p"})",
         "\"seq\" must be 1 to 9007199254740991"},
        {R"({"session":"","seq":1,"sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b",
             "platform":"p"})",
         "\"session\" must be 1 to 64 characters"},
        {(R"({"session":"s","seq":1,"sdk":"level","event":")" + std::string(129, 'x') +
          R"(","level":"1","attempt":0,"time":1,"build":"b","platform":"p"})"),
         "\"event\" is 129 bytes long, at most 128 are taken"},
        {R"({"session":"s","seq":1,"sdk":"level","event":"e","level":1,"attempt":0,"time":1,"build":"b",
             "platform":"p"})",
         "\"level\" is missing or not text"},
        {R"({"session":"s","seq":1,"sdk":"level","event":"e","level":"1","attempt":9999999999,"time":1,"build":"b",
             "platform":"p"})",
         "\"attempt\" must be 0 to 1000000"},
        // Past 64 bits: refused, never wrapped to a small or negative number.
        {R"({"session":"s","seq":1,"sdk":"level","event":"e","level":"1","attempt":18446744073709551615,"time":1,
             "build":"b","platform":"p"})",
         "\"attempt\" must be 0 to 1000000"},
        {R"({"session":"s","seq":9223372036854775808,"sdk":"level","event":"e","level":"1","attempt":0,"time":1,
             "build":"b","platform":"p"})",
         "\"seq\" must be 1 to 9007199254740991"},
        {R"({"session":"s","seq":1,"sdk":"level","event":"e","level":"1","attempt":0,"time":-1,"build":"b",
             "platform":"p"})",
         "\"time\" must be 0 to 7258118400000"},
        {R"({"session":"s","seq":1,"sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b",
             "platform":"p","play_ms":604800001})",
         "\"play_ms\" must be 0 to 604800000"},
        {R"({"session":"s","seq":1,"sdk":"level","event":"e\u001b[2J","level":"1","attempt":0,"time":1,"build":"b",
             "platform":"p"})",
         "\"event\" holds a control character"},
        {R"({"session":"s","seq":1,"sdk":"level","event":"e","level":"1","attempt":0,"time":1,"build":"b",
             "platform":"p","lang":"abcdefghijklmnopqrstuvwxyzabcdefghij"})",
         "\"lang\" is 36 bytes long, at most 35 are taken"},
    };
    for (const Case& c : cases) {
        AnalyticsRecord r;
        std::string error;
        EXPECT_FALSE(AnalyticsRecord::Parse(c.json, r, error)) << c.json;
        // The whole message is compared, so a record refused for another reason than the intended
        // one fails the test.
        EXPECT_EQ(error, c.error) << c.json;
    }
    AnalyticsRecord r;
    std::string error;
    // The counterpart to the table: with all required fields valid and the optional ones absent,
    // the record is accepted.
    EXPECT_TRUE(AnalyticsRecord::Parse("{\"session\":\"s\",\"seq\":1," + good + "}", r, error)) << error;
}

TEST(AnalyticsRecord, OnlyHttpAndHttpsUrlsWithAHostAreCollectors) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8787/events", true},
        {"https://collect.example.com/v1", true},
        {"HTTPS://collect.example.com", true},
        {"", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http:///path", false},
        {"https://exa mple.com", false},
        {"http://example.com/\n", false},
        {"example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(analytics::IsCollectorUrl(c.url), c.ok) << c.url;
}

TEST(AnalyticsRecord, TheRefusedUrlLineQuotesAShortPrefixOnOneLine) {
    EXPECT_EQ(analytics::RefusedUrlLine("ftp://example.com/"),
              "Analytics: the collector URL \"ftp://example.com/\" is refused (only http:// and https:// URLs are sent "
              "to); events stay queued on this device");
    const std::string huge = "ftp://" + std::string(10'000'000, 'h') + "\n";
    EXPECT_EQ(analytics::RefusedUrlLine(huge), "Analytics: the collector URL \"ftp://" + std::string(58, 'h') +
                                                   "...\" is refused (only http:// and https:// URLs are sent to); "
                                                   "events stay queued on this device");
}

TEST(AnalyticsRecord, SessionIdsAreRandomHexNotRepeated) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        const std::string id = analytics::NewSessionId();
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        // The set merges equal ids, so a final size of 100 means that none repeated.
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}

TEST(AnalyticsRecord, BatchBodyCarriesTheRecordsInOrderAndTheDropCount) {
    // The records are already JSON text and go in as objects, not as quoted strings. An empty
    // batch still has an events array.
    EXPECT_EQ(analytics::BatchJson({"{\"a\":1}", "{\"b\":2}"}, 3),
              "{\"schema\":1,\"dropped\":3,\"events\":[{\"a\":1},{\"b\":2}]}");
    EXPECT_EQ(analytics::BatchJson({}, 0), "{\"schema\":1,\"dropped\":0,\"events\":[]}");
}

}  // namespace
}  // namespace apogee
