// The analytics queue of a page that is gone, taken over by one that runs (web_analytics.js
// keeps the queue; this is the part that looks after other tabs). A page shows it is alive by
// holding the Web Lock "apogee.analytics.owner.<session>" while it runs; where the browser has no
// Web Locks, by a heartbeat item "<queue>.beat" ({"t":<time>}, every 2 s; not a number, so the
// settings store, which shares the "apogee." prefix, skips it). Every 2 s a page looks for other
// queues whose owner is gone (the lock not held at two looks in a row, so a page that has just
// started has its lock by then; without Web Locks, the heartbeat 5 minutes old),
// takes their records into its own queue, saves that, and only then removes the other item: a
// page killed in between leaves the records in both, and the collector keeps each (session,
// sequence) once. With Web Locks the taking over runs under one lock ("apogee.analytics.adopt"),
// so only one page takes a queue; without them a page first marks the queue as claimed and takes
// it only if the mark is still its own a moment later. The single queue older builds kept
// ("apogee.analytics") is taken over the same way.

mergeInto(LibraryManager.library, {
    $apogeeAnalyticsTabs__deps: ['$apogeeAnalytics'],
    $apogeeAnalyticsTabs: {
        beatMs: 2000,
        // A queue whose heartbeat is this old has no page behind it (Web Locks not available).
        staleMs: 300000,
        adopting: false,
        suspects: {},  // queues seen without their owner's lock at the last look

        ownerLock: function (key) {
            return apogeeAnalytics.prefix + ".owner." + key.slice(apogeeAnalytics.prefix.length + 1);
        },
        hasLocks: function () {
            var locks = typeof navigator !== "undefined" && navigator.locks;
            return !!(locks && typeof locks.query === "function" && typeof locks.request === "function");
        },
        // Only without Web Locks: with them the lock says it all, and storage is not written.
        beat: function () {
            var a = apogeeAnalytics;
            if (apogeeAnalyticsTabs.hasLocks()) return;
            try {
                window.localStorage.setItem(a.key + ".beat", JSON.stringify({t: Date.now()}));
            } catch (e) {
            }
        },
        beatAge: function (key) {
            var t = NaN;
            try {
                t = Number(JSON.parse(window.localStorage.getItem(key + ".beat")).t);
            } catch (e) {
            }
            return Number.isFinite(t) && t > 0 ? Date.now() - t : Infinity;
        },
        // Other pages' queues in this site's storage (and the older builds' single one).
        otherQueues: function () {
            var a = apogeeAnalytics, out = [];
            try {
                var storage = window.localStorage;
                for (var i = 0; i < storage.length; i++) {
                    var k = storage.key(i);
                    if (k === a.key || k === null) continue;
                    if (k === a.prefix) {
                        out.push(k);
                        continue;
                    }
                    if (k.indexOf(a.prefix + ".") !== 0 || k.indexOf(".", a.prefix.length + 1) >= 0) continue;
                    out.push(k);
                }
            } catch (e) {
            }
            return out;
        },
        // Looks for queues whose page is gone and takes them over.
        adoptOrphans: function () {
            var a = apogeeAnalytics, t = apogeeAnalyticsTabs;
            if (t.adopting || a.storageFailed) return;
            var keys = t.otherQueues();
            if (keys.length === 0) return;
            if (t.hasLocks()) {
                var locks = navigator.locks;
                t.adopting = true;
                locks.query().then(function (state) {
                    var alive = {};
                    (state.held || []).concat(state.pending || []).forEach(function (l) {
                        alive[l.name] = true;
                    });
                    // Without its lock at two looks in a row: a page that has just started may not
                    // hold its lock yet at the first.
                    var seen = {};
                    var orphans = keys.filter(function (k) {
                        if (k === a.prefix) return true;
                        if (alive[t.ownerLock(k)]) return false;
                        seen[k] = true;
                        return t.suspects[k] === true;
                    });
                    t.suspects = seen;
                    if (orphans.length === 0) return null;
                    return locks.request(a.prefix + ".adopt", {ifAvailable: true}, function (lock) {
                        if (lock) orphans.forEach(t.adopt);
                    });
                }).then(function () {
                    t.adopting = false;
                }, function () {
                    t.adopting = false;
                });
                return;
            }
            // No Web Locks: a queue with no heartbeat for 5 minutes, claimed and taken if the claim
            // still stands a moment later.
            keys.filter(function (k) {
                return k === a.prefix || t.beatAge(k) > t.staleMs;
            }).forEach(function (k) {
                var mine = a.key + " " + Date.now() + " " + Math.random();
                try {
                    window.localStorage.setItem(k + ".claim", mine);
                } catch (e) {
                    return;
                }
                setTimeout(function () {
                    var claim = null;
                    try {
                        claim = window.localStorage.getItem(k + ".claim");
                    } catch (e) {
                    }
                    if (claim === mine) t.adopt(k);
                }, 250);
            });
        },
        // Takes the records of another page's queue `k` into this one, then removes it.
        adopt: function (k) {
            var a = apogeeAnalytics, text = null;
            try {
                text = window.localStorage.getItem(k);
            } catch (e) {
                return;
            }
            if (text !== null) {
                var q = a.parseQueue(text);
                if (!q) {
                    a.line(1, "Analytics: the queue in localStorage item \"" + k + "\" is not readable; it is removed");
                } else {
                    for (var i = 0; i < q.events.length; i++) {
                        a.queue.events.push([a.queue.next++, q.events[i][1]]);
                        a.bytes += a.utf8Length(q.events[i][1]);
                    }
                    a.queue.dropped += q.dropped;
                    a.trim();
                    a.save();
                    if (a.storageFailed) return;  // not saved here: it stays where it was
                }
            }
            try {
                var storage = window.localStorage;
                storage.removeItem(k);
                storage.removeItem(k + ".beat");
                storage.removeItem(k + ".claim");
            } catch (e) {
            }
            a.schedule();
        },
    },
});
