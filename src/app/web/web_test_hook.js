// window.apogeeTest: what the browser tests read and do, on pages opened with ?apogee-test only.
// state() is a snapshot of the engine as the C++ side sees it (web_test_hook.cpp).

mergeInto(LibraryManager.library, {
    apogee_test_enabled: function () {
        try {
            return new URLSearchParams(window.location.search).has("apogee-test") ? 1 : 0;
        } catch (e) {
            return 0;
        }
    },

    apogee_test_install__deps: ['$stringToNewUTF8', 'free'],
    apogee_test_install: function () {
        var withString = function (text, use) {
            var p = stringToNewUTF8(String(text));
            try {
                return use(p);
            } finally {
                _free(p);
            }
        };
        window.apogeeTest = {
            state: function () {
                return JSON.parse(UTF8ToString(_apogee_test_state()));
            },
            // A scene object by its path of names ("Canvas/ResultPanel/ResultBtn"): shown,
            // position, screen rect (engine pixels from the bottom-left) and text; null when absent.
            object: function (path) {
                return withString(path, function (p) { return JSON.parse(UTF8ToString(_apogee_test_object(p))); });
            },
            setSetting: function (key, value) {
                withString(key, function (p) { _apogee_test_set_setting(p, value | 0); });
            },
            deleteSetting: function (key) {
                withString(key, function (p) { _apogee_test_delete_setting(p); });
            },
            deleteAllSettings: function () {
                _apogee_test_delete_all_settings();
            },
            openUrl: function (url) {
                return withString(url, function (p) { return _apogee_test_open_url(p); }) !== 0;
            },
            vibrate: function () {
                _apogee_test_vibrate();
            },
            logError: function (text) {
                withString(text, function (p) { _apogee_test_log_error(p); });
            },
            // Steps the game `frames` frames of 1/60 s at once, undrawn (soak tests).
            fastForward: function (frames) {
                _apogee_test_fast_forward(frames | 0);
            },
        };
    },
});
