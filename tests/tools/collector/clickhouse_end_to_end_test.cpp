// The publisher's whole path: the headless game plays several levels and reports through the
// collector (a real apogee_collector process) into a real ClickHouse; ClickHouse is killed while
// batches arrive, the collector is killed with records spooled and not yet forwarded, both come
// back, and in the end ClickHouse holds every report the game made exactly once, its SQL funnel
// equals the collector's report, and both equal what was played.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "collector/collector_store.h"
#include "collector/level_funnel.h"
#include "reporting_game.h"
#include "running_clickhouse.h"
#include "running_collector.h"

#if defined(APOGEE_COLLECTOR) && defined(APOGEE_CLICKHOUSE_SQL_DIR)

namespace apogee {
namespace {

using test::ChildProcess;
using test::ReportingGame;
using test::RunningClickHouse;
using test::WaitUntil;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// apogee_collector serve as its own process, forwarding to ClickHouse.
class CollectorProcess {
public:
    CollectorProcess(test::TempFolder& folder, std::string sink) : m_folder(folder), m_sink(std::move(sink)) {}

    bool Start(int port = 0) {
        const std::string portFile = m_folder / "port.txt";
        std::remove(portFile.c_str());
        if (!m_process.Start({APOGEE_COLLECTOR, "serve", "--db", m_folder / "collector.db", "--port",
                              std::to_string(port), "--port-file", portFile, "--sink", m_sink},
                             m_folder / "collector.log"))
            return false;
        const bool up = WaitUntil([&] { return !ReadFile(portFile).empty() || m_process.Ended(); }, 10);
        m_port = std::atoi(ReadFile(portFile).c_str());
        return up && m_port > 0;
    }
    void Kill() { m_process.Kill(); }
    int Stop() { return m_process.Stop(); }
    int Port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/collect"; }
    std::string Log() const { return ReadFile(m_folder / "collector.log"); }
    // Records in the collector's spool, read through a connection of the test's own.
    int64_t Spooled() const {
        sqlite3* db = nullptr;
        int64_t count = -1;
        if (sqlite3_open_v2((m_folder / "collector.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM events", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                count = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return count;
    }

private:
    test::TempFolder& m_folder;
    std::string m_sink;
    ChildProcess m_process;
    int m_port = 0;
};

// ClickHouse's copy: "seq sdk event level" per distinct (session, seq), in seq order.
std::vector<std::string> InClickHouse(RunningClickHouse& ch, const std::string& session) {
    std::string error;
    const std::string rows = ch.Query("SELECT seq, sdk, event, level FROM apogee.events FINAL WHERE session = '" +
                                          session + "' ORDER BY seq FORMAT TabSeparated",
                                      &error);
    EXPECT_EQ(error, "");
    std::vector<std::string> out;
    std::istringstream in(rows);
    std::string line;
    while (std::getline(in, line)) {
        for (char& c : line)
            if (c == '\t') c = ' ';
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// What the device recorded: its first start's first_open, then every report the game made.
std::vector<std::string> Played(const std::vector<AnalyticsReport>& made) {
    std::vector<std::string> out{"1 app first_open"};
    for (size_t i = 0; i < made.size(); ++i)
        out.push_back(std::to_string(i + 2) + " " + made[i].sdk + " " + made[i].event +
                      (made[i].level.empty() ? "" : " " + made[i].level));
    return out;
}

// A funnel as ClickHouse prints funnel.sql (TabSeparated).
std::string FunnelTsv(const std::vector<LevelFunnelRow>& rows) {
    std::string out;
    for (const LevelFunnelRow& r : rows)
        out += r.level + "\t" + std::to_string(r.starts) + "\t" + std::to_string(r.completions) + "\t" +
               std::to_string(r.fails) + "\t" + std::to_string(r.retries) + "\n";
    return out;
}

int64_t Count(RunningClickHouse& ch, const std::string& sql) {
    std::string error;
    const std::string answer = ch.Query(sql, &error);
    return error.empty() ? std::atoll(answer.c_str()) : -1;
}

TEST(ClickHouseEndToEnd, PlayedLevelsArriveOnceThroughKillsOfClickHouseAndTheCollector) {
    RunningClickHouse ch;
    std::string error;
    ASSERT_TRUE(ch.Start(&error)) << error;
    ASSERT_TRUE(ch.RunFile(std::string(APOGEE_CLICKHOUSE_SQL_DIR) + "/schema.sql", &error)) << error;
    test::TempFolder server{"apogee-collector"};
    CollectorProcess collector(server, ch.SinkUrl());
    ASSERT_TRUE(collector.Start()) << collector.Log();

    test::TempFolder device{"apogee-device"};
    ReportingGame game(device.Path(), collector.Url());
    const std::string session = game.Backend().Session();
    ASSERT_TRUE(game.h().engine().LoadSceneNow("Loading"));
    const auto inClickHouse = [&] {
        return Count(ch, "SELECT count() FROM apogee.events FINAL WHERE session = '" + session + "'");
    };
    const auto made = [&] { return static_cast<int64_t>(game.Made().size()) + 1; };  // and first_open

    // Two levels with everyone up.
    game.PlayAttempt();
    game.PressResultButton();
    game.PlayAttempt();
    game.PressResultButton();
    ASSERT_TRUE(WaitUntil([&] { return inClickHouse() == made(); }, 30)) << inClickHouse() << " of " << made();

    // ClickHouse crashes: the collector still answers the game and spools.
    ch.Kill();
    game.PlayAttempt();
    game.PressResultButton();
    ASSERT_TRUE(WaitUntil([&] { return collector.Spooled() == made(); }, 30)) << collector.Spooled();

    // Then the collector: the game keeps its records until the collector is back.
    collector.Kill();
    game.PlayAttempt();
    game.PressResultButton();
    ASSERT_TRUE(collector.Start(collector.Port())) << collector.Log();
    ASSERT_TRUE(WaitUntil([&] { return collector.Spooled() == made(); }, 30)) << collector.Spooled();
    // Killed again with the spool not yet forwarded (ClickHouse is still down), back, and
    // ClickHouse back too: the spool goes on from where it was.
    collector.Kill();
    ASSERT_TRUE(collector.Start(collector.Port())) << collector.Log();
    ASSERT_TRUE(ch.Restart(&error)) << error;
    game.PlayAttempt();
    ASSERT_TRUE(WaitUntil([&] { return inClickHouse() == made(); }, 60)) << inClickHouse() << " of " << made() << "\n"
                                                                         << collector.Log();

    // Every report once, in order, nothing else.
    EXPECT_EQ(InClickHouse(ch, session), Played(game.Made()));
    EXPECT_EQ(Count(ch, "SELECT count() FROM (SELECT session, seq FROM apogee.events GROUP BY session, seq)"), made());
    EXPECT_EQ(Count(ch, "SELECT sum(dropped) FROM apogee.events_drops FINAL"), 0);
    std::string funnelSql = ReadFile(std::string(APOGEE_CLICKHOUSE_SQL_DIR) + "/funnel.sql");
    const std::string funnel = ch.Query(funnelSql + " FORMAT TabSeparated", &error);
    EXPECT_EQ(error, "");

    // The funnel of what was played, of the collector's own report, and of ClickHouse agree.
    std::vector<AnalyticsRecord> played;
    for (const AnalyticsReport& r : game.Made()) played.push_back(AnalyticsRecord::From(r, session, 1, 0, "", ""));
    const std::vector<LevelFunnelRow> expected = LevelFunnel::Build(played);
    ASSERT_GE(expected.size(), 3u) << "several levels were played";
    EXPECT_EQ(funnel, FunnelTsv(expected));
    EXPECT_EQ(collector.Stop(), 0) << collector.Log();
    auto store = CollectorStore::Open(server / "collector.db", &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(FunnelTsv(store->Funnel()), funnel);
    EXPECT_EQ(store->EventCount(), made());
    EXPECT_NE(collector.Log().find("did not take a block"), std::string::npos) << collector.Log();
}

}  // namespace
}  // namespace apogee

#endif
