-- The warehouse side of the analytics collector (apogee_collector serve --sink
-- clickhouse://HOST:PORT/apogee?table=events). Written for ClickHouse 18.16 (Debian 12) and later.
-- Run each statement once, e.g. clickhouse-client --multiquery < schema.sql
--
-- A record may reach the warehouse more than once (the collector resends a block whose answer it
-- did not hear; a game resends a batch after the collector pruned its copy). ReplacingMergeTree
-- keeps one row per sorting key, (session, seq), but only when parts merge, at a time of its own
-- choosing: every query reads with FINAL (or groups by (session, seq)) to count each record once.
-- Rows are partitioned by the month of the record's client time (the same on every copy, so
-- copies always meet in one partition), held between 2020 and 2100 so a wrong device clock
-- cannot spread them over centuries.

CREATE DATABASE IF NOT EXISTS apogee;

CREATE TABLE IF NOT EXISTS apogee.events
(
    session String,
    seq Int64,
    install String,
    sdk String,
    event String,
    level String,
    attempt Int32,
    play_ms Int64,
    client_time Int64,
    version String,
    build String,
    platform String,
    os String,
    lang String,
    received_ms Int64,
    day Date MATERIALIZED toDate(toDateTime(intDiv(least(greatest(client_time, 1577836800000), 4102444800000), 1000)))
)
ENGINE = ReplacingMergeTree()
PARTITION BY toYYYYMM(day)
ORDER BY (session, seq);

-- The records each device's capped queue let go before sending, one row per batch that carried a
-- count, named by the batch's first record: a batch sent again replaces its earlier row.
CREATE TABLE IF NOT EXISTS apogee.events_drops
(
    session String,
    first_seq Int64,
    dropped Int64,
    received_ms Int64
)
ENGINE = ReplacingMergeTree()
ORDER BY (session, first_seq);
