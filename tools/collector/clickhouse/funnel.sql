-- The level funnel, the same table as `apogee_collector report`: per level, attempts started,
-- completed, failed and restarted. FINAL counts each (session, seq) once. Levels that are numbers
-- come first, by value; any other level text after them.
SELECT
    level,
    countIf(event = 'level_start') AS starts,
    countIf(event = 'level_complete') AS completions,
    countIf(event = 'level_fail') AS fails,
    countIf(event = 'level_restart') AS retries
FROM apogee.events FINAL
WHERE sdk = 'level' AND level != '' AND event IN ('level_start', 'level_complete', 'level_fail', 'level_restart')
GROUP BY level
ORDER BY match(level, '^[0-9]{1,18}$') ? 0 : 1, match(level, '^[0-9]{1,18}$') ? toInt64(level) : 0, level
