#!/usr/bin/env python3
"""Writes the single-file page: the shell with its <script src="apogee.js"></script> replaced by
the program itself.

emscripten's single-file script carries the wasm (with the assets inside) as one base64 data
URI, a third larger than the wasm. Here the wasm is gzip-compressed before it is base64-encoded
and put in an inert <script type="application/octet-stream"> element; a small loader gives it
to the runtime through Module.instantiateWasm, unpacked with the browser's DecompressionStream
or, where there is none, the page's own inflater (inflate.js). The runtime's data URI is left
empty: it is never read once instantiateWasm is set.

    single_page.py SHELL SCRIPT INFLATE_JS OUTPUT
"""
import base64
import gzip
import os
import re
import sys

TAG = '<script src="apogee.js"></script>'
DATA_URI = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]*)"')

LOADER = """
(function () {
  var packed = document.getElementById("apogee-wasm");
  function bytes() {
    var text = atob(packed.textContent), n = text.length, gz = new Uint8Array(n);
    for (var i = 0; i < n; i++) gz[i] = text.charCodeAt(i);
    packed.remove();
    return gz;
  }
  function unpack(gz) {
    if (typeof DecompressionStream === "function" && typeof Blob.prototype.stream === "function")
      return new Response(new Blob([gz]).stream().pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
    return new Promise(function (done) { done(apogeeInflate(gz)); });
  }
  Module.instantiateWasm = function (imports, receive) {
    unpack(bytes())
      .then(function (wasm) { return WebAssembly.instantiate(wasm, imports); })
      .then(function (made) { receive(made.instance, made.module); })
      .catch(function (e) { window.apogeePage.showError("the game cannot start: " + e); });
    return {};
  };
})();
"""


def fail(message):
    sys.exit("single_page.py: " + message)


def script_element(text):
    # A "</script" inside the script would end the element early; "<\/script" means the same to JS.
    text = text.replace("</script", "<\\/script").replace("</SCRIPT", "<\\/SCRIPT")
    return "<script>\n" + text + "\n</script>"


def main(argv):
    if len(argv) != 5:
        fail("usage: single_page.py SHELL SCRIPT INFLATE_JS OUTPUT")
    shell_path, script_path, inflate_path, output = argv[1:]
    with open(shell_path, encoding="utf-8") as f:
        page = f.read()
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    with open(inflate_path, encoding="utf-8") as f:
        inflate = f.read()
    if page.count(TAG) != 1:
        fail(f"{shell_path} must hold exactly one {TAG}")
    uris = [m for m in DATA_URI.finditer(script) if len(m.group(1)) > 1024]
    if len(uris) != 1:
        fail(f"{script_path}: expected one embedded wasm (a base64 data URI), found {len(uris)}")
    uri = uris[0]
    wasm = base64.b64decode(uri.group(1))
    if wasm[:4] != b"\0asm":
        fail(f"{script_path}: the embedded data is not a WebAssembly module")
    packed = base64.b64encode(gzip.compress(wasm, compresslevel=9, mtime=0)).decode("ascii")
    script = script[: uri.start()] + '"data:application/octet-stream;base64,"' + script[uri.end():]
    body = (
        '<script type="application/octet-stream" id="apogee-wasm">' + packed + "</script>\n"
        + script_element(inflate + LOADER) + "\n"
        + script_element(script)
    )
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page.replace(TAG, body))
    os.replace(tmp, output)


if __name__ == "__main__":
    main(sys.argv)
