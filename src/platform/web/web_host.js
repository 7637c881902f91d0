// The browser side of web_host.cpp: the host page's glue (window.apogeeHost) and the page's
// <html> attributes.

mergeInto(LibraryManager.library, {
    apogee_host_present: function () {
        return window.apogeeHost ? 1 : 0;
    },

    apogee_host_silent: function () {
        return window.apogeeHost && window.apogeeHost.silent ? 1 : 0;
    },

    // malloc'd text, or 0 when the attribute is absent.
    apogee_html_attribute__deps: ['$stringToNewUTF8'],
    apogee_html_attribute: function (name) {
        var value = document.documentElement.getAttribute(UTF8ToString(name));
        return value === null ? 0 : stringToNewUTF8(value);
    },

    // A throwing host must not stop the game.
    apogee_host_report: function (event, level) {
        var host = window.apogeeHost;
        if (!host || typeof host.report !== "function") return;
        try {
            host.report(UTF8ToString(event), UTF8ToString(level));
        } catch (e) {
            console.warn("Apogee web: the host's report failed: " + e);
        }
    },
});
