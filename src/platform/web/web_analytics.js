// The browser side of the web analytics backend (web_analytics.h): the localStorage queue and
// the uploader. Linked with --js-library. Each page keeps its own queue, the item
// "apogee.analytics.<session>" holding
//   {"v":1,"next":<id of the next record>,"dropped":<count>,"events":[[<id>,"<record text>"],...]}
// kept in memory and written through on every change (setItem replaces it whole, so a page killed
// at any moment leaves the old or the new queue, never half of one). Two tabs of the site never
// write the same item; web_analytics_tabs.js takes over the queues of tabs that are gone.

mergeInto(LibraryManager.library, {
    $apogeeAnalytics__deps: ['$stringToNewUTF8', 'free'],
    $apogeeAnalytics: {
        key: "",
        prefix: "",  // the queues' common name; each page's is prefix + "." + session
        url: "",
        maxEvents: 0,
        maxBytes: 0,
        batchEvents: 0,
        schema: 1,
        intervalMs: 0,
        maxBackoffMs: 0,
        // Keepalive requests share 64 KiB per page, sendBeacon likewise: what is sent as the page
        // goes away is cut to fit.
        hideBytes: 60000,
        queue: null,
        bytes: 0,
        storageFailed: false,
        timer: 0,
        nextRoundAt: 0,
        failures: 0,
        inFlight: false,
        hideSentUpTo: 0,  // the newest record sent since the page was last hidden
        // A batch carrying the drop count is unanswered: later ones carry 0, so a count taken off
        // by one answer is never taken off twice.
        dropCarried: false,
        // After a 400 or 413, this many records go one per request, so only one refused alone
        // is dropped.
        singles: 0,

        line: function (level, text) {
            var p = stringToNewUTF8(text);
            try {
                _apogee_web_analytics_line(level, p);
            } finally {
                _free(p);
            }
        },
        utf8Length: function (text) {
            var n = 0;
            for (var i = 0; i < text.length; i++) {
                var c = text.charCodeAt(i);
                if (c < 0x80) n += 1;
                else if (c < 0x800) n += 2;
                else if (c >= 0xd800 && c < 0xdc00) { n += 4; i++; }
                else n += 3;
            }
            return n;
        },
        // The queue a stored text holds, or null when it is not one.
        parseQueue: function (text) {
            var q = null;
            try {
                q = JSON.parse(text);
            } catch (e) {
            }
            var valid = q && typeof q === "object" && Array.isArray(q.events) && Number.isSafeInteger(q.next) &&
                Number.isSafeInteger(q.dropped) && q.dropped >= 0;
            var last = 0;
            if (valid) {
                for (var i = 0; i < q.events.length && valid; i++) {
                    var e = q.events[i];
                    valid = Array.isArray(e) && e.length === 2 && Number.isSafeInteger(e[0]) && e[0] > last &&
                        typeof e[1] === "string";
                    if (valid) last = e[0];
                }
                valid = valid && q.next > last;
            }
            return valid ? {v: 1, next: q.next, dropped: q.dropped, events: q.events} : null;
        },
        load: function () {
            var a = apogeeAnalytics, text = null;
            a.queue = {v: 1, next: 1, dropped: 0, events: []};
            try {
                text = window.localStorage.getItem(a.key);
            } catch (e) {
                a.storageRefused("read");
                return;
            }
            if (text === null) return;
            var q = a.parseQueue(text);
            if (!q) {
                a.line(1, "Analytics: the queue in localStorage item \"" + a.key +
                    "\" is not readable; it is replaced by an empty one");
                a.save();
                return;
            }
            a.queue = q;
            for (var j = 0; j < q.events.length; j++) a.bytes += a.utf8Length(q.events[j][1]);
            if (a.trim()) a.save();
        },
        storageRefused: function (what) {
            var a = apogeeAnalytics;
            if (a.storageFailed) return;
            a.storageFailed = true;
            a.line(1, "Analytics: the queue cannot be kept in localStorage (item \"" + a.key + "\", " + what +
                " refused); reports are kept in memory for this visit only");
        },
        save: function () {
            var a = apogeeAnalytics;
            if (a.storageFailed) return;
            try {
                window.localStorage.setItem(a.key, JSON.stringify(a.queue));
            } catch (e) {
                a.storageRefused("write");
            }
        },
        // Lets the oldest go past the cap, counting them; true when any went.
        trim: function () {
            var a = apogeeAnalytics, q = a.queue, count = q.events.length, gone = 0;
            while (gone < count && (count - gone > a.maxEvents || a.bytes > a.maxBytes))
                a.bytes -= a.utf8Length(q.events[gone++][1]);
            if (gone === 0) return false;
            q.events = q.events.slice(gone);
            q.dropped += gone;
            return true;
        },
        push: function (text) {
            var a = apogeeAnalytics, q = a.queue;
            q.events.push([q.next++, text]);
            a.bytes += a.utf8Length(text);
            a.trim();
            a.save();
            a.schedule();
        },
        // The oldest records newer than `after`, as one body of at most `limit` records and
        // `maxBytes` bytes (one record at least); null when none wait (a drop count alone waits for
        // records to carry it).
        batch: function (limit, maxBytes, after) {
            var a = apogeeAnalytics, q = a.queue, texts = [], size = 64, lastId = 0;
            for (var i = 0; i < q.events.length && texts.length < limit; i++) {
                var e = q.events[i];
                if (e[0] <= after) continue;
                var n = a.utf8Length(e[1]) + 1;
                if (texts.length > 0 && size + n > maxBytes) break;
                texts.push(e[1]);
                size += n;
                lastId = e[0];
            }
            if (texts.length === 0) return null;
            var dropped = a.dropCarried ? 0 : q.dropped;
            if (dropped > 0) a.dropCarried = true;
            return {
                lastId: lastId,
                count: texts.length,
                dropped: dropped,
                body: '{"schema":' + a.schema + ',"dropped":' + dropped + ',"events":[' + texts.join(",") + "]}",
            };
        },
        // The collector took the batch (or refused it for good): its records and drop count go.
        remove: function (b) {
            var a = apogeeAnalytics, q = a.queue, n = 0;
            if (b.dropped > 0) a.dropCarried = false;
            while (n < q.events.length && q.events[n][0] <= b.lastId) a.bytes -= a.utf8Length(q.events[n++][1]);
            if (n > 0) q.events = q.events.slice(n);
            q.dropped = Math.max(0, q.dropped - b.dropped);
            a.save();
        },
        schedule: function () {
            var a = apogeeAnalytics;
            if (!a.url || a.inFlight || a.timer || a.queue.events.length === 0) return;
            a.timer = setTimeout(function () {
                a.timer = 0;
                a.round();
            }, Math.max(0, a.nextRoundAt - Date.now()));
        },
        post: function (body, keepalive) {
            return fetch(apogeeAnalytics.url, {
                method: "POST",
                body: body,
                // text/plain keeps it a simple request: no preflight, which keepalive cannot wait for.
                headers: {"Content-Type": "text/plain;charset=UTF-8"},
                keepalive: keepalive,
                mode: "cors",
                credentials: "omit",
                cache: "no-store",
                redirect: "error",
            });
        },
        // Sends batch after batch while the collector takes them.
        round: function () {
            var a = apogeeAnalytics;
            if (a.inFlight || !a.url) return;
            var b = a.batch(a.singles > 0 ? 1 : a.batchEvents, Infinity, 0);
            if (!b) {
                a.singles = 0;
                return;
            }
            if (typeof fetch !== "function") {
                // No answer can be read without fetch: a batch the browser took counts as sent.
                if (a.beacon(b.body)) a.remove(b);
                else a.failed("the browser took no beacon", b);
                return;
            }
            a.inFlight = true;
            a.post(b.body, false).then(function (r) {
                a.inFlight = false;
                a.answer(b, r.status);
            }, function (e) {
                a.inFlight = false;
                a.failed(String((e && e.message) || e), b);
            });
        },
        answer: function (b, status) {
            var a = apogeeAnalytics;
            if (status >= 200 && status < 300) {
                a.remove(b);
                if (a.singles > 0) a.singles -= b.count;
            } else if (status === 400 || status === 413) {
                if (b.count > 1) {
                    // Something in the batch will never be taken: its records go one at a time.
                    if (b.dropped > 0) a.dropCarried = false;
                    a.singles = b.count;
                } else {
                    var text = "";
                    for (var i = 0; i < a.queue.events.length; i++)
                        if (a.queue.events[i][0] === b.lastId) text = a.queue.events[i][1];
                    a.line(1, "Analytics: the collector refused a record (HTTP " + status +
                        "); that record is dropped: " + text.slice(0, 200));
                    a.remove(b);
                    if (a.singles > 0) a.singles--;
                }
            } else {
                // 401/403/404 (a collector set up wrong), 408, 429, 5xx: the batch stays, the next
                // round waits longer; a misconfigured collector must not eat the records.
                a.failed("HTTP " + status, b, status === 401 || status === 403 ? 1 : 0);
                return;
            }
            a.failures = 0;
            a.nextRoundAt = a.singles > 0 ? 0 : Date.now() + a.intervalMs;
            if (a.queue.events.length > 0 && !a.timer) a.round();
        },
        // `b`: the batch that was not taken (its drop count is free to travel again).
        failed: function (why, b, level) {
            var a = apogeeAnalytics;
            if (b && b.dropped > 0) a.dropCarried = false;
            if (a.failures === 0)
                a.line(level || 0, "Analytics: the collector did not take a batch (" + why + "); it stays queued");
            a.failures++;
            a.nextRoundAt = Date.now() + Math.min(a.maxBackoffMs, a.intervalMs * Math.pow(2, Math.min(a.failures, 30)));
            a.schedule();
        },
        beacon: function (body) {
            try {
                return typeof navigator.sendBeacon === "function" &&
                    navigator.sendBeacon(apogeeAnalytics.url, new Blob([body], {type: "text/plain;charset=UTF-8"}));
            } catch (e) {
                return false;
            }
        },
        // The page is being hidden or left: what waits goes now, in a request that outlives the
        // page. Its records stay queued until an answer comes back (a closing page hears none).
        sendNow: function () {
            var a = apogeeAnalytics;
            if (!a.url) return;
            var b = a.batch(a.batchEvents, a.hideBytes, a.hideSentUpTo);
            if (!b) return;
            a.hideSentUpTo = b.lastId;
            var viaBeacon = function () {
                a.beacon(b.body);
                if (b.dropped > 0) a.dropCarried = false;
            };
            var request = null;
            try {
                if (typeof fetch === "function") request = a.post(b.body, true);
            } catch (e) {
                request = null;
            }
            if (!request) {
                viaBeacon();
                return;
            }
            request.then(function (r) {
                if (r.status >= 200 && r.status < 300) a.answer(b, r.status);
                else if (b.dropped > 0) a.dropCarried = false;
            }, viaBeacon);
        },
    },

    // The URL the page names (query parameter first, then the <html> element's attribute),
    // malloc'd; 0 when it names none.
    apogee_analytics_page_url__deps: ['$stringToNewUTF8'],
    apogee_analytics_page_url: function (parameter, attribute) {
        var url = null;
        try {
            url = new URLSearchParams(window.location.search).get(UTF8ToString(parameter));
            if (url === null) url = document.documentElement.getAttribute(UTF8ToString(attribute));
        } catch (e) {
            url = null;
        }
        return url === null ? 0 : stringToNewUTF8(url);
    },

    apogee_analytics_install__deps: ['$apogeeAnalytics', '$apogeeAnalyticsTabs'],
    apogee_analytics_install: function (key, url, maxEvents, maxBytes, batchEvents, schema, intervalMs, maxBackoffMs) {
        var a = apogeeAnalytics;
        a.key = UTF8ToString(key);
        a.prefix = a.key.slice(0, a.key.lastIndexOf("."));
        a.url = UTF8ToString(url);
        a.maxEvents = maxEvents;
        a.maxBytes = maxBytes;
        a.batchEvents = batchEvents;
        a.schema = schema;
        a.intervalMs = intervalMs;
        a.maxBackoffMs = maxBackoffMs;
        a.load();
        // Alive from now: the lock first, so another page that sees the heartbeat sees the lock.
        try {
            if (typeof navigator !== "undefined" && navigator.locks && typeof navigator.locks.request === "function")
                navigator.locks.request(apogeeAnalyticsTabs.ownerLock(a.key), function () {
                    return new Promise(function () {});
                }).catch(function () {});
        } catch (e) {
        }
        var tabs = apogeeAnalyticsTabs;
        tabs.beat();
        setInterval(function () {
            tabs.beat();
            tabs.adoptOrphans();
        }, tabs.beatMs);
        tabs.adoptOrphans();
        // For tests and a look from the console: which item is this page's queue.
        window.apogeeAnalyticsQueueKey = a.key;
        var hidden = function () {
            a.sendNow();
        };
        document.addEventListener("visibilitychange", function () {
            if (document.visibilityState === "hidden") hidden();
            else a.hideSentUpTo = 0;
        });
        window.addEventListener("pagehide", hidden);
        // Records of earlier visits wait too: the first round goes at once.
        a.nextRoundAt = 0;
        a.schedule();
    },

    apogee_analytics_install_id__deps: ['$stringToNewUTF8'],
    apogee_analytics_install_id: function (key, created) {
        // Kept as a JSON string ("\"<hex>\""): the settings store shares the "apogee." prefix and
        // reads any item that starts with a digit as a number.
        var k = UTF8ToString(key), id = null;
        try {
            id = JSON.parse(window.localStorage.getItem(k));
        } catch (e) {
            id = null;
        }
        if (typeof id !== "string" || !/^[0-9a-f]{32}$/.test(id)) {
            var bytes = new Uint8Array(16);
            crypto.getRandomValues(bytes);
            id = "";
            for (var i = 0; i < 16; i++) id += (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16);
            try {
                window.localStorage.setItem(k, JSON.stringify(id));
            } catch (e) {
            }
            HEAP32[created >> 2] = 1;
        }
        return stringToNewUTF8(id);
    },

    apogee_analytics_os__deps: ['$stringToNewUTF8'],
    apogee_analytics_os: function () {
        var ua = navigator.userAgent || "";
        var p = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "";
        var os = "other";
        if (/android/i.test(ua) || /android/i.test(p)) os = "android";
        else if (/iphone|ipad|ipod/i.test(ua) || (/mac/i.test(p) && navigator.maxTouchPoints > 1)) os = "ios";
        else if (/mac/i.test(p)) os = "macos";
        else if (/win/i.test(p)) os = "windows";
        else if (/linux/i.test(p) || /linux/i.test(ua)) os = "linux";
        return stringToNewUTF8(os);
    },

    apogee_analytics_language__deps: ['$stringToNewUTF8'],
    apogee_analytics_language: function () {
        return stringToNewUTF8(String(navigator.language || ""));
    },

    apogee_analytics_push__deps: ['$apogeeAnalytics'],
    apogee_analytics_push: function (record) {
        apogeeAnalytics.push(UTF8ToString(record));
    },

    // The game pauses: a round now, whatever the cadence.
    apogee_analytics_flush__deps: ['$apogeeAnalytics'],
    apogee_analytics_flush: function () {
        var a = apogeeAnalytics;
        if (a.timer) {
            clearTimeout(a.timer);
            a.timer = 0;
        }
        a.round();
    },
});
