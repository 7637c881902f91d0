// The analytics queue's stored records. An input that starts with SQLite's file header is the
// queue's database file as a previous run left it: opening it either gives a working queue (a
// record pushed is the newest record peeked back) or sets the file aside and starts a fresh one,
// never a failure to open. Any other input is one stored record's text: a record that parses
// writes back to text that parses to the same record, and the queue hands the text back as
// pushed, once, and is empty after the batch is removed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_common.h"
#include "platform/analytics/analytics_queue.h"
#include "platform/analytics_record.h"

namespace {

using namespace apogee;
namespace fs = std::filesystem;

bool Same(const AnalyticsRecord& a, const AnalyticsRecord& b) {
    return a.session == b.session && a.seq == b.seq && a.sdk == b.sdk && a.event == b.event && a.level == b.level &&
           a.attempt == b.attempt && a.timeMs == b.timeMs && a.build == b.build && a.platform == b.platform;
}

constexpr char kHeader[] = "SQLite format 3";  // with its NUL: the first 16 bytes of a database

void DatabaseFile(std::string_view bytes) {
    static const fuzz::TempFolder folder("apogee-fuzz-analytics-file");
    folder.Empty();
    const fs::path path = fs::path(folder.Path()) / "analytics.sqlite";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    auto queue = AnalyticsQueue::Open(path.string(), {}, &error);
    APOGEE_FUZZ_CHECK(queue != nullptr, "a damaged queue file is set aside, not a failure to open: " + error);
    const std::string record = R"({"probe":1})";
    APOGEE_FUZZ_CHECK(queue->Push(record), "the opened queue takes a record: " + queue->LastError());
    const std::vector<std::string> all = queue->All();
    APOGEE_FUZZ_CHECK(!all.empty() && all.back() == record, "the pushed record is the newest one queued");
}

void RecordText(std::string_view text) {
    AnalyticsRecord record;
    std::string error;
    if (AnalyticsRecord::Parse(text, record, error)) {
        const std::string json = record.ToJson();
        AnalyticsRecord again;
        APOGEE_FUZZ_CHECK(AnalyticsRecord::Parse(json, again, error), "a written record parses: " + error);
        APOGEE_FUZZ_CHECK(Same(record, again), "a written record reads back the same: " + json);
        APOGEE_FUZZ_CHECK(again.ToJson() == json, "a record writes the same text twice");
    } else {
        APOGEE_FUZZ_CHECK(!error.empty(), "a refused record says why");
    }

    static const fuzz::TempFolder folder("apogee-fuzz-analytics-records");
    static std::unique_ptr<AnalyticsQueue> queue = [] {
        std::string openError;
        auto q = AnalyticsQueue::Open((fs::path(folder.Path()) / "records.sqlite").string(), {}, &openError);
        if (!q) fuzz::Fail("cannot open a queue: " + openError);
        return q;
    }();
    if (text.size() > static_cast<size_t>(analytics::kMaxQueuedBytes)) return;
    APOGEE_FUZZ_CHECK(queue->Push(text), "a record is queued: " + queue->LastError());
    AnalyticsQueue::Batch batch;
    APOGEE_FUZZ_CHECK(queue->Peek(analytics::kMaxBatchEvents, batch), "the queue can be read");
    APOGEE_FUZZ_CHECK(batch.records.size() == 1 && batch.records[0] == text, "the queue hands the text back as pushed");
    APOGEE_FUZZ_CHECK(queue->Remove(batch) && queue->Count() == 0, "a removed batch leaves the queue empty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    if (size >= sizeof kHeader && std::memcmp(data, kHeader, sizeof kHeader) == 0)
        DatabaseFile(bytes);
    else
        RecordText(bytes);
    return 0;
}
