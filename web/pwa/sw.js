// The offline game's service worker. make_site.py writes the build's id and its files in place of
// the two placeholders, so every build's worker differs from the last and the browser installs it.
//
// One cache per build ("apogee-<build>"), filled at install with every file of that build or not
// at all. A page asks for its build's files by name with ?v=<build> (index.html sets the game's
// locateFile), so whatever worker answers, a page never gets files of two builds:
//   - the page itself: from the network first, so a new deploy runs at the next load; the cached
//     page of this worker's build when the network fails or takes over NETWORK_WAIT_MS;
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
        const timer = setTimeout(() => resolve(undefined), 2000);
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

// A page of the site has loaded (index.html): a moment when every window can answer.
self.addEventListener("message", (event) => {
    if (event.data && event.data.type === "apogee-tidy") event.waitUntil(dropOtherBuilds());
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        await dropOtherBuilds();
        await self.clients.claim();
    })());
});

function withTimeout(promise, ms) {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("the network took too long")), ms);
        promise.then((v) => (clearTimeout(timer), resolve(v)), (e) => (clearTimeout(timer), reject(e)));
    });
}

async function page(request) {
    try {
        const response = await withTimeout(fetch(request), NETWORK_WAIT_MS);
        if (response.ok) return response;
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
