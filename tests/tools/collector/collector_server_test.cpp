// The collector over HTTP: a batch POSTed to any path is stored and answered with what was added,
// a bad one gets 400 with the reason, a body past 8 MiB 413; browsers may post text/plain, and
// every answer lets any origin read it (preflights answered too).
#include "collector/collector_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "running_collector.h"

namespace apogee {
namespace {

std::string Batch(int64_t seq) {
    AnalyticsRecord r;
    r.session = "http";
    r.seq = seq;
    r.sdk = "level";
    r.event = "level_start";
    r.level = "1";
    r.build = "test";
    r.platform = "web";
    return analytics::BatchJson({r.ToJson()}, 0);
}

TEST(CollectorServer, StoresPostedBatchesAndAnswersEveryOrigin) {
    test::RunningCollector collector;
    httplib::Client client("127.0.0.1", collector.Port());
    struct Case {
        const char* what;
        std::string path, contentType, body;
        int status;
        std::string answer;
    };
    const Case cases[] = {
        {"a batch", "/collect", "application/json", Batch(1), 200, "{\"added\":1,\"duplicates\":0}"},
        {"the same again, as a browser posts it", "/anything/else", "text/plain;charset=UTF-8", Batch(1), 200,
         "{\"added\":0,\"duplicates\":1}"},
        {"not a batch", "/collect", "application/json", "{\"schema\":1}", 400,
         "{\"error\":\"\\\"dropped\\\" must be a whole number, 0 to 1000000000\"}"},
        {"past 8 MiB", "/collect", "text/plain", std::string((8u << 20) + 1, ' '), 413, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto res = client.Post(c.path.c_str(), c.body, c.contentType.c_str());
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status);
        if (!c.answer.empty()) {
            EXPECT_EQ(res->body, c.answer);
        }
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
    }
    EXPECT_EQ(collector.Store().Events().size(), 1u);

    const auto preflight = client.Options("/collect");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "POST, OPTIONS");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type, X-Apogee-Key");
    const auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok");
}

// A second collector on a port in use must not quietly share it (and half the batches).
TEST(CollectorServer, AnAddressInUseIsRefusedWithTheReason) {
    test::RunningCollector collector;
    CollectorServer second(collector.Store());
    std::string error;
    EXPECT_FALSE(second.Start("127.0.0.1", collector.Port(), &error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(collector.Port()));
    EXPECT_EQ(second.Port(), 0);
}

}  // namespace
}  // namespace apogee
