// The playable ad's glue around the game (the ad page carries it before the game's script).
//
// Lifecycle: inside an MRAID container (window.mraid, MRAID 2 or 3) the game waits for the
// container's ready (or a state other than "loading") and plays only while the ad is viewable
// (isViewable / viewableChange; MRAID 3's exposureChange once one arrived): window.apogeeHost
// tells the game to hold still and keep silent otherwise (web_library.js). Without MRAID it plays
// at once, as the plain page does.
//
// Call to action: a small install button always in reach, and an end card with a big one, shown
// after the configured number of finished levels, seconds of play or after a failed level. Both
// open the store page of the player's platform (the user agent says iOS or not) through
// mraid.open, else the network's own exit (FbPlayableAd.onCTAClick, ExitApi.exit), else
// window.open. Nothing else leaves the page: the game's analytics reports come here only.
(function () {
    "use strict";
    var config = window.apogeeAdConfig || {};
    var endLevels = config.endAfterLevels | 0, endSeconds = +config.endAfterSeconds || 0;
    var state = {
        ready: false, viewable: false, hiddenState: false, exposureSeen: false, ended: false,
        reason: "", playMs: 0, levelsDone: 0, opens: 0, reports: [],
    };
    var pendingEnd = 0;

    function paused() {
        return !state.ready || !state.viewable || state.hiddenState || state.ended;
    }
    function changed() {
        window.dispatchEvent(new Event("apogee-host-change"));
    }

    function isIos() {
        var ua = navigator.userAgent || "";
        // iPadOS reports itself as a Mac; a Mac has no touch screen.
        return /iPhone|iPad|iPod/i.test(ua) || (/Macintosh/.test(ua) && (navigator.maxTouchPoints | 0) > 0);
    }
    function storeUrl() {
        return isIos() ? config.iosUrl : config.androidUrl;
    }

    // The exits, first found wins. Returns the one used (the tests read it).
    function install() {
        var url = storeUrl();
        state.opens++;
        try {
            var mraid = window.mraid;
            if (mraid && typeof mraid.open === "function") {
                mraid.open(url);
                return "mraid";
            }
            var fb = window.FbPlayableAd;
            if (fb && typeof fb.onCTAClick === "function") {
                fb.onCTAClick();
                return "meta";
            }
            var exit = window.ExitApi;
            if (exit && typeof exit.exit === "function") {
                exit.exit();
                return "google";
            }
            if (window.open(url, "_blank")) return "window";
            // Refused (a sandboxed frame without popups): the end card shows the address instead.
            showEnd("link");
            var store = document.querySelector("#apogee-end .store");
            if (store) store.textContent = url;
            return "refused";
        } catch (e) {
            console.warn("Apogee ad: the store page did not open: " + e);
            return "failed";
        }
    }

    // The end card replaces the small button; before the page's body exists it waits for buildDom.
    function renderEnd() {
        var card = document.getElementById("apogee-end");
        if (card) {
            card.querySelector(".line").textContent = state.reason === "failure" ? "So close! Try again in the app" :
                state.reason === "levels" ? "Nice flying!" : state.reason === "link" ? "Get it here:" : "Keep climbing!";
            card.classList.add("shown");
        }
        var cta = document.getElementById("apogee-cta");
        if (cta) cta.style.display = "none";
    }
    function showEnd(reason) {
        if (state.ended) return;
        state.ended = true;
        state.reason = reason;
        renderEnd();
        changed();
    }
    function endSoon(reason, delayMs) {
        if (state.ended || pendingEnd) return;
        pendingEnd = setTimeout(function () { showEnd(reason); }, delayMs);
    }

    window.apogeeHost = {
        silent: !!config.silent,
        paused: paused,
        // The game's reports: "level_complete" and "level_fail" count towards the end card.
        report: function (event, level) {
            state.reports.push(event);
            if (event === "level_complete") {
                state.levelsDone++;
                if (endLevels > 0 && state.levelsDone >= endLevels) endSoon("levels", config.resultDelayMs | 0);
            } else if (event === "level_fail" && config.endAfterFailure) {
                endSoon("failure", config.resultDelayMs | 0);
            }
        },
        status: function () {
            return {
                ready: state.ready, viewable: state.viewable, paused: paused(), ended: state.ended, reason: state.reason,
                playMs: state.playMs, levelsDone: state.levelsDone, opens: state.opens, reports: state.reports.slice(),
                storeUrl: storeUrl(),
            };
        },
        install: install,
    };

    // Seconds of play: only while the game runs and the page is shown.
    var last = Date.now();
    setInterval(function () {
        var now = Date.now();
        if (!paused() && document.visibilityState !== "hidden") state.playMs += now - last;
        last = now;
        if (endSeconds > 0 && state.playMs >= endSeconds * 1000) showEnd("time");
    }, 200);

    function startMraid(mraid) {
        function ready() {
            if (state.ready) return;
            state.ready = true;
            state.viewable = typeof mraid.isViewable === "function" ? !!mraid.isViewable() : true;
            mraid.addEventListener("viewableChange", function (viewable) {
                if (state.exposureSeen) return;  // MRAID 3: exposure is the one that counts
                state.viewable = !!viewable;
                changed();
            });
            mraid.addEventListener("exposureChange", function (exposedPercentage) {
                state.exposureSeen = true;
                state.viewable = +exposedPercentage > 0;
                changed();
            });
            mraid.addEventListener("stateChange", function (s) {
                state.hiddenState = s === "hidden";
                changed();
            });
            changed();
        }
        var s = typeof mraid.getState === "function" ? mraid.getState() : "default";
        if (s === "loading") mraid.addEventListener("ready", ready);
        else ready();
    }
    if (window.mraid && typeof window.mraid.addEventListener === "function") {
        startMraid(window.mraid);
    } else {
        state.ready = state.viewable = true;
    }

    function button(className, text) {
        var b = document.createElement("button");
        b.type = "button";
        b.className = className;
        b.textContent = text;
        b.addEventListener("click", function (e) {
            e.stopPropagation();
            install();
        });
        return b;
    }
    function buildDom() {
        var cta = button("", "INSTALL");
        cta.id = "apogee-cta";
        document.body.appendChild(cta);
        var end = document.createElement("div");
        end.id = "apogee-end";
        end.setAttribute("role", "dialog");
        var card = document.createElement("div");
        card.className = "card";
        var title = document.createElement("p");
        title.className = "title";
        title.textContent = "APOGEE";
        var line = document.createElement("p");
        line.className = "line";
        var pitch = document.createElement("p");
        pitch.className = "pitch";
        pitch.textContent = "Stack the stages, dodge the walls and fly to the planets.";
        var store = document.createElement("p");
        store.className = "store";
        store.textContent = isIos() ? "Free on the App Store" : "Free on Google Play";
        card.appendChild(title);
        card.appendChild(line);
        card.appendChild(pitch);
        card.appendChild(button("install", "INSTALL"));
        card.appendChild(store);
        end.appendChild(card);
        document.body.appendChild(end);
        if (state.ended) renderEnd();
    }
    if (document.body) buildDom();
    else document.addEventListener("DOMContentLoaded", buildDom);
})();
