// The offline game's service worker. make_site.py writes the build's id and its files in place of
// the two placeholders, so every build's worker differs from the last and the browser installs it.
//
// One cache per build ("apogee-<build>"), filled at install with every file of that build or not
// at all. A page asks for its build's files by name with ?v=<build> (index.html sets the game's
// locateFile), so whatever worker answers, a page never gets files of two builds:
//   - the page itself: from the network first, so a new deploy runs at the next load; the cached
//     page of this worker's build when the network fails, answers 5xx or takes over
//     NETWORK_WAIT_MS;
//   - a file of this build: from its cache; of another build: from that build's cache while one
//     is kept, else the network (a page of a new deploy, loading before its own worker is in);
//   - anything else of this site (the manifest, icons): cache, then network.
// Once installed the new worker takes over at once. A cache of another build goes (when a worker
// takes over, and whenever a page has loaded) only once every open window of the site has said
// which build it runs and none runs that one; a window that does not answer keeps every cache. So
// a window still running an older build keeps its files.
const BUILD = "@BUILD@";
const FILES = @FILES@;
const PREFIX = "apogee-";
const CACHE = PREFIX + BUILD;
const NETWORK_WAIT_MS = 4000;

self.addEventListener("install", (event) => {
    // Requests that are never the game's files do not wake this worker at all where the browser
    // can route them past it (a page's analytics batches, sent as it is left, must not wait for it).
    if (typeof event.addRoutes === "function") {
        try {
            event.addRoutes([{ condition: { not: { requestMethod: "GET" } }, source: "network" }]);
        } catch (e) {
        }
    }
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        await cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })));
        await self.skipWaiting();
    })());
});

// The build a window runs, as its page answers (index.html); undefined when it does not in time.
function buildOf(client) {
    return new Promise((resolve) => {
        const channel = new MessageChannel();
        // A page busy starting the game may take a while to answer.
        const timer = setTimeout(() => resolve(undefined), 3000);
        channel.port1.onmessage = (e) => {
            clearTimeout(timer);
            resolve(e.data && typeof e.data.build === "string" ? e.data.build : undefined);
        };
        client.postMessage({ type: "apogee-build?" }, [channel.port2]);
    });
}

async function dropOtherBuilds() {
    const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
    const running = await Promise.all(windows.map(buildOf));
    if (running.includes(undefined)) return;
    for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE && !running.includes(name.slice(PREFIX.length))) await caches.delete(name);
}

// A page of the site has loaded (index.html): a moment when every window can answer. Not held
// with waitUntil: while this worker has work a new one cannot take over, and a window that never
// answers would hold it for the whole wait (the tidying is only put off to the next page then).
// A page that sees this worker waiting asks it to take over (skipWaiting at install alone has
// been seen to leave it waiting for good in Chromium when the old worker was busy just then).
self.addEventListener("message", (event) => {
    const type = event.data && event.data.type;
    if (type === "apogee-tidy") dropOtherBuilds();
    else if (type === "apogee-take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
    event.waitUntil(self.clients.claim().then(() => {
        dropOtherBuilds();
    }));
});

function withTimeout(promise, ms) {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("the network took too long")), ms);
        promise.then((v) => (clearTimeout(timer), resolve(v)), (e) => (clearTimeout(timer), reject(e)));
    });
}

async function page(request) {
    try {
        // The server's own answer, a 404 too; only a failing server (5xx) counts as no network.
        const response = await withTimeout(fetch(request), NETWORK_WAIT_MS);
        if (response.status < 500) return response;
        throw new Error(`HTTP ${response.status}`);
    } catch (e) {
        const cached = await (await caches.open(CACHE)).match("index.html");
        if (cached) return cached;
        throw e;
    }
}

async function file(request, url) {
    const build = url.searchParams.get("v");
    const own = await caches.open(CACHE);
    const hit = build === BUILD || build === null ? await own.match(request) : await caches.match(request);
    return hit || fetch(request);
}

self.addEventListener("fetch", (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== "GET" || url.origin !== self.location.origin) return;  // e.g. analytics uploads
    if (request.mode === "navigate") {
        event.respondWith(page(request));
        return;
    }
    event.respondWith(file(request, url));
});
