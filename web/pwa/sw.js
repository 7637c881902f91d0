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
// Once installed the new worker takes over at once; caches of other builds go as soon as no other
// window of the site is open (a window still loading an older build keeps its files until then).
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

async function dropOtherBuilds() {
    const windows = await self.clients.matchAll({ type: "window" });
    if (windows.length > 1) return;
    for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
}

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
        event.waitUntil(dropOtherBuilds());
        return;
    }
    event.respondWith(file(request, url));
});
