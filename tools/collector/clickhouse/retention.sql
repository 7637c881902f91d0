-- D1 and D7 retention by install day: of the installs first seen on a day (by the records' client
-- day), how many came back one day and seven days later. An install id is random, made at the
-- game's first start and kept in its data folder; clearing the data makes a new one.
SELECT
    first_day,
    count() AS installs,
    countIf(has(days, first_day + 1)) AS d1,
    countIf(has(days, first_day + 7)) AS d7,
    round(100 * d1 / installs, 1) AS d1_percent,
    round(100 * d7 / installs, 1) AS d7_percent
FROM
(
    SELECT install, min(day) AS first_day, groupUniqArray(day) AS days
    FROM apogee.events FINAL
    WHERE install != ''
    GROUP BY install
)
GROUP BY first_day
ORDER BY first_day
