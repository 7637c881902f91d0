// The browser side of the web platform: page events, canvas measuring, touch and mouse input,
// localStorage, vibration and links. Linked with --js-library; each function here is an
// extern "C" import of the C++ code in this folder. Everything works on a page without the
// game's shell too (no window.apogeePage): it then has no loading indicator, error box or safe
// area probe, and the game carries on without them.

mergeInto(LibraryManager.library, {
    // --- page ------------------------------------------------------------------------------

    $apogeeWeb: {
        audioUnlocked: false,
        // Audio contexts to resume after the first gesture and to suspend while hidden: the
        // ones an audio backend registers in Module.apogeeAudioContexts, and OpenAL's.
        audioContexts: function () {
            var list = (Module["apogeeAudioContexts"] || []).slice();
            if (typeof AL !== "undefined" && AL && AL.contexts) {
                for (var id in AL.contexts) {
                    var c = AL.contexts[id];
                    if (c && c.audioCtx) list.push(c.audioCtx);
                }
            }
            return list;
        },
        // The game counts as hidden while the document is, and while a host page around it (an
        // ad's container glue: window.apogeeHost) holds it paused; such a host announces changes
        // with an "apogee-host-change" event on the window.
        hidden: function () {
            if (document.visibilityState === "hidden") return true;
            var host = window.apogeeHost;
            try {
                return !!(host && typeof host.paused === "function" && host.paused());
            } catch (e) {
                return false;
            }
        },
        setAudioRunning: function (running) {
            // A host may ask for a game without sound (networks whose ads carry none).
            var host = window.apogeeHost;
            if (host && host.silent) running = false;
            apogeeWeb.audioContexts().forEach(function (ctx) {
                try {
                    if (running && ctx.state !== "running") ctx.resume();
                    if (!running && ctx.state === "running") ctx.suspend();
                } catch (e) {
                }
            });
        },
    },

    // Visibility changes and the first user gesture (touchend, click or key: touchstart does
    // not count as one, so an AudioContext cannot be resumed there).
    apogee_page_install__deps: ['$apogeeWeb'],
    apogee_page_install: function () {
        var changed = function () {
            var hidden = apogeeWeb.hidden();
            if (apogeeWeb.audioUnlocked) apogeeWeb.setAudioRunning(!hidden);
            _apogee_web_visibility(hidden ? 1 : 0);
        };
        document.addEventListener("visibilitychange", changed);
        window.addEventListener("apogee-host-change", changed);
        var gesture = function () {
            if (apogeeWeb.hidden()) return;
            apogeeWeb.setAudioRunning(true);
            if (apogeeWeb.audioUnlocked) return;
            apogeeWeb.audioUnlocked = true;
            var ua = navigator.userActivation;
            _apogee_web_gesture(ua ? (ua.isActive ? 1 : 0) : 1);
        };
        ["touchend", "click", "keydown"].forEach(function (type) {
            window.addEventListener(type, gesture, {capture: true, passive: true});
        });
    },

    apogee_page_hidden__deps: ['$apogeeWeb'],
    apogee_page_hidden: function () {
        return apogeeWeb.hidden() ? 1 : 0;
    },

    apogee_page_first_frame: function () {
        var page = window.apogeePage;
        if (page && typeof page.firstFrame === "function") page.firstFrame();
    },

    apogee_page_show_error: function (text, fatal) {
        var t = UTF8ToString(text);
        var page = window.apogeePage;
        if (page && typeof page.showError === "function") page.showError(t, !!fatal);
    },

    // level: 0 info, 1 warning, 2 error.
    apogee_console: function (level, text) {
        var t = UTF8ToString(text);
        if (level >= 2) console.error(t);
        else if (level === 1) console.warn(t);
        else console.log(t);
    },

    // --- canvas ----------------------------------------------------------------------------

    // Fills out[0..8] (doubles): the canvas's client rect (left, top, width, height in CSS
    // pixels), devicePixelRatio, and the viewport's safe rect (left, top, right, bottom) from the
    // page's env(safe-area-inset-*) probe, or the canvas rect when the page has none. 0 when
    // there is no such canvas.
    apogee_canvas_measure: function (selector, out) {
        var c = document.querySelector(UTF8ToString(selector));
        if (!c) return 0;
        var r = c.getBoundingClientRect();
        var page = window.apogeePage;
        var s = page && typeof page.safeRect === "function" ? page.safeRect() : null;
        if (!s) s = r;
        var v = [r.left, r.top, r.width, r.height, window.devicePixelRatio || 1, s.left, s.top, s.right, s.bottom];
        for (var i = 0; i < v.length; i++) HEAPF64[(out >> 3) + i] = isFinite(v[i]) ? v[i] : 0;
        return 1;
    },

    // 1 when the browser's WebGL 2 rasterises on the CPU (SwiftShader, llvmpipe, softpipe or a
    // renderer calling itself "Software"), 0 on a GPU or when that cannot be told. Asked of a
    // throwaway context on a canvas of its own, lost at once, so that the game's context can be
    // made with the right multisampling from the start (attributes are fixed at creation).
    apogee_webgl_is_software: function () {
        var gl = null;
        try {
            var c = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(1, 1) : document.createElement("canvas");
            gl = c.getContext("webgl2", { antialias: false, depth: false, stencil: false, alpha: false });
            if (!gl) return 0;
            var info = gl.getExtension("WEBGL_debug_renderer_info");
            var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
            return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
        } catch (e) {
            return 0;
        } finally {
            var lose = gl && gl.getExtension("WEBGL_lose_context");
            if (lose) lose.loseContext();
        }
    },

    // A number from the page address's query (?name=value): -Infinity when the parameter is
    // absent, NaN when its value is not a finite number.
    apogee_page_query_number: function (name) {
        var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
        if (value === null) return -Infinity;
        var n = value.trim() === "" ? NaN : Number(value);
        return isFinite(n) ? n : NaN;
    },

    // --- input -----------------------------------------------------------------------------

    // Touch listeners are not passive: cancelling the touch events keeps the page from
    // scrolling or zooming and from sending compatibility mouse events. As a second guard, mouse
    // events flagged as coming from touch, or arriving within a second of a touch, are ignored.
    // Positions are taken against the canvas's client rect at event time, in drawing-buffer
    // pixels from the bottom-left, so letter-boxing and zoom need no bookkeeping.
    apogee_input_install: function (selector) {
        var canvas = document.querySelector(UTF8ToString(selector));
        if (!canvas) return 0;
        var send = function (kind, id, e) {
            var r = canvas.getBoundingClientRect();
            var sx = canvas.width / (r.width || 1), sy = canvas.height / (r.height || 1);
            _apogee_web_pointer(kind, id, (e.clientX - r.left) * sx, (r.bottom - e.clientY) * sy);
        };
        var lastTouch = -1e9, mouseDown = false;
        var onTouch = function (kind) {
            return function (e) {
                if (e.cancelable) e.preventDefault();
                lastTouch = performance.now();
                for (var i = 0; i < e.changedTouches.length; i++) {
                    var t = e.changedTouches[i];
                    send(kind, t.identifier & 0x7fffffff, t);
                }
            };
        };
        var active = {passive: false};
        canvas.addEventListener("touchstart", onTouch(0), active);
        canvas.addEventListener("touchmove", onTouch(1), active);
        canvas.addEventListener("touchend", onTouch(2), active);
        canvas.addEventListener("touchcancel", onTouch(3), active);

        var fromTouch = function (e) {
            return (e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents) ||
                performance.now() - lastTouch < 1000;
        };
        canvas.addEventListener("mousedown", function (e) {
            if (e.button !== 0 || mouseDown || fromTouch(e)) return;
            e.preventDefault();
            mouseDown = true;
            send(0, -1, e);
        });
        window.addEventListener("mousemove", function (e) {
            if (mouseDown) send(1, -1, e);
        });
        window.addEventListener("mouseup", function (e) {
            if (e.button !== 0 || !mouseDown) return;
            mouseDown = false;
            send(2, -1, e);
        });
        window.addEventListener("blur", function () {
            if (!mouseDown) return;
            mouseDown = false;
            _apogee_web_pointer(3, -1, 0, 0);
        });
        return 1;
    },

    // --- settings on localStorage -----------------------------------------------------------

    // "key\tvalue\n" lines for the items under the prefix (the prefix taken off), malloc'd; 0 when
    // storage is off (private modes, disabled cookies, sandboxed frames throw on access).
    apogee_storage_dump__deps: ['$stringToNewUTF8'],
    apogee_storage_dump: function (prefix) {
        try {
            var p = UTF8ToString(prefix), s = window.localStorage, out = "";
            for (var i = 0; i < s.length; i++) {
                var k = s.key(i);
                if (k === null || k.indexOf(p) !== 0 || /[\t\n\u0000]/.test(k)) continue;
                var v = parseInt(s.getItem(k), 10);
                if (isFinite(v)) out += k.substring(p.length) + "\t" + v + "\n";
            }
            return stringToNewUTF8(out);
        } catch (e) {
            return 0;
        }
    },

    // 0 when stored; 1 when storage refused (disabled, quota exceeded).
    apogee_storage_set: function (key, value) {
        try {
            window.localStorage.setItem(UTF8ToString(key), String(value));
            return 0;
        } catch (e) {
            return 1;
        }
    },

    apogee_storage_remove: function (key) {
        try {
            window.localStorage.removeItem(UTF8ToString(key));
            return 0;
        } catch (e) {
            return 1;
        }
    },

    // Removes every item under the prefix (those the store could not read too); 0 when done.
    apogee_storage_clear: function (prefix) {
        try {
            var p = UTF8ToString(prefix), s = window.localStorage, doomed = [];
            for (var i = 0; i < s.length; i++) {
                var k = s.key(i);
                if (k !== null && k.indexOf(p) === 0) doomed.push(k);
            }
            doomed.forEach(function (k) { s.removeItem(k); });
            return 0;
        } catch (e) {
            return 1;
        }
    },

    // --- haptics and links ------------------------------------------------------------------

    // 1 when the browser took the pattern. navigator.vibrate is missing on iOS Safari and refused
    // before the page's first user gesture; both are silent. Before that gesture the call is not
    // even made: Chromium logs every refused one as a console error (a run started with a finger
    // held down taps the haptics before the finger's first lift).
    apogee_vibrate: function (ms) {
        try {
            var ua = navigator.userActivation;
            if (ua && !ua.hasBeenActive) return 0;
            if (typeof navigator.vibrate === "function") return navigator.vibrate(ms) ? 1 : 0;
        } catch (e) {
        }
        return 0;
    },

    // A new tab that gets no handle on this page. The opener link is cut by hand rather than
    // with "noopener", which makes window.open return null whether or not a tab opened: the handle
    // is how a refused open (a popup blocker, a sandboxed frame without allow-popups) is told
    // apart. A refused link is shown to the player as text they can copy (apogeeWeb.showLink).
    apogee_open_url__deps: ['$apogeeWebLink'],
    apogee_open_url: function (url) {
        var u = UTF8ToString(url), tab = null;
        try {
            tab = window.open(u, "_blank");
        } catch (e) {
            tab = null;
        }
        if (tab) {
            try {
                tab.opener = null;
            } catch (e) {
            }
            return 1;
        }
        apogeeWebLink.show(u);
        return 0;
    },

    // The address of a link the browser would not open, in a box over the game: selectable text
    // and a close button. One box; a second refused link replaces the text.
    $apogeeWebLink: {
        show: function (url) {
            try {
                var box = document.getElementById("apogee-link");
                if (!box) {
                    box = document.createElement("div");
                    box.id = "apogee-link";
                    box.setAttribute("role", "dialog");
                    box.style.cssText = "position:fixed;left:12px;right:12px;top:calc(12px + env(safe-area-inset-top));" +
                        "z-index:20;padding:12px 14px;border-radius:12px;background:#fff;color:#1b1f3b;" +
                        "font:15px/1.4 system-ui,sans-serif;box-shadow:0 4px 18px rgba(0,0,0,.4);" +
                        "-webkit-user-select:text;user-select:text;touch-action:auto;";
                    var label = document.createElement("div");
                    label.textContent = "This page could not open the link. Its address:";
                    var text = document.createElement("div");
                    text.className = "apogee-link-url";
                    text.style.cssText = "margin:6px 0 10px;font-weight:600;word-break:break-all;";
                    var close = document.createElement("button");
                    close.type = "button";
                    close.textContent = "Close";
                    close.style.cssText = "font:inherit;padding:6px 16px;border:0;border-radius:8px;background:#1b1f3b;color:#fff;";
                    close.addEventListener("click", function () { box.remove(); });
                    box.appendChild(label);
                    box.appendChild(text);
                    box.appendChild(close);
                    document.body.appendChild(box);
                }
                box.querySelector(".apogee-link-url").textContent = url;
            } catch (e) {
                console.warn("Apogee web: could not open " + url);
            }
        },
    },
});
