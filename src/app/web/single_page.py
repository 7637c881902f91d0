#!/usr/bin/env python3
"""Writes the single-file page: the shell with its <script src="apogee.js"></script> replaced by
the program itself.

emscripten's single-file script carries the wasm (with the assets inside) as one base64 data
URI, a third larger than the wasm, which the web server's gzip can take back down only to the
size of the wasm's own gzip. Here the wasm is packed with LZMA instead (a quarter smaller than
gzip -9 for this program), base64-encoded and put in an inert
<script type="application/octet-stream"> element; the page's own unpacker (unlzma.js, running
the small decoder module built from unlzma.cpp, carried base64 in the loader) gives it to the
runtime through Module.instantiateWasm. Base64 of already-packed bytes gzips to about
their own size, so the transfer is close to the LZMA size. (Base64 of the raw wasm would need
no unpacker, but gzips a third worse: the base64 digits break the byte patterns gzip matches.)
The runtime's data URI is left empty: it is never read once instantiateWasm is set.

With --terser, the runtime (local and top-level names; `Module`, which the page's scripts share,
is kept) and the loader (local names) are minified.

    single_page.py [--terser TERSER] SHELL SCRIPT UNLZMA_JS UNLZMA_WASM OUTPUT
    single_page.py --pack IN OUT      only pack IN as the page packs its wasm (for tests)
"""
import base64
import lzma
import os
import re
import struct
import subprocess
import sys

TAG = '<script src="apogee.js"></script>'
DATA_URI = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]*)"')

# In one function with the unpacker: scripts of a page share their top-level names, and the
# runtime's own minified ones would overwrite the unpacker's.
LOADER = """
(function () {
  %s
  var packed = document.getElementById("apogee-wasm");
  function bytes() {
    var text = atob(packed.textContent), n = text.length, lz = new Uint8Array(n);
    for (var i = 0; i < n; i++) lz[i] = text.charCodeAt(i);
    packed.remove();
    return lz;
  }
  function decoder() {
    var text = atob("%s"), n = text.length, wasm = new Uint8Array(n);
    for (var i = 0; i < n; i++) wasm[i] = text.charCodeAt(i);
    return wasm;
  }
  Module.instantiateWasm = function (imports, receive) {
    new Promise(function (done) { done(apogeeUnlzma(bytes(), decoder())); })
      .then(function (wasm) { return WebAssembly.instantiate(wasm, imports); })
      .then(function (made) { receive(made.instance, made.module); })
      .catch(function (e) { window.apogeePage.showError("the game cannot start: " + e); });
    return {};
  };
})();
"""


def fail(message):
    sys.exit("single_page.py: " + message)


def pack_lzma(data):
    """LZMA in the .lzma layout with the unpacked size in its header (the unpacker sizes its output
    from it and checks it). No literal position bits: a wasm's bytes have no alignment to use."""
    filters = [{"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "lc": 4, "lp": 0, "pb": 0}]
    packed = bytearray(lzma.compress(data, format=lzma.FORMAT_ALONE, filters=filters))
    packed[5:13] = struct.pack("<Q", len(data))
    return bytes(packed)


def minify(terser, text, what, toplevel):
    # Top-level names only in the runtime: the loader is one function whose inside must stay
    # inside (minified with top-level names, terser unwraps it into globals the runtime reuses).
    try:
        done = subprocess.run([terser, "--compress", "--mangle", "reserved=[Module]"] + (["--toplevel"] if toplevel else []),
                              input=text, capture_output=True, text=True, check=False,
                              env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
    except OSError as e:
        fail(f"{terser}: {e.strerror}")
    if done.returncode != 0 or not done.stdout.strip():
        fail(f"{terser} could not minify {what}: {done.stderr.strip()}")
    return done.stdout


def script_element(text):
    # A "</script" inside the script would end the element early; "<\/script" means the same to JS.
    text = text.replace("</script", "<\\/script").replace("</SCRIPT", "<\\/SCRIPT")
    return "<script>\n" + text + "\n</script>"


def read(path, mode="r"):
    try:
        with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror}")


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb" if isinstance(data, bytes) else "w", **({} if isinstance(data, bytes) else {"encoding": "utf-8"})) as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    args = argv[1:]
    if len(args) == 3 and args[0] == "--pack":
        write(args[2], pack_lzma(read(args[1], "rb")))
        return
    terser = None
    if len(args) >= 2 and args[0] == "--terser":
        terser, args = args[1], args[2:]
    if len(args) != 5:
        fail("usage: single_page.py [--terser TERSER] SHELL SCRIPT UNLZMA_JS UNLZMA_WASM OUTPUT")
    shell_path, script_path, unlzma_path, decoder_path, output = args
    page, script, unlzma = read(shell_path), read(script_path), read(unlzma_path)
    decoder = read(decoder_path, "rb")
    if page.count(TAG) != 1:
        fail(f"{shell_path} must hold exactly one {TAG}")
    uris = [m for m in DATA_URI.finditer(script) if len(m.group(1)) > 1024]
    if len(uris) != 1:
        fail(f"{script_path}: expected one embedded wasm (a base64 data URI), found {len(uris)}")
    uri = uris[0]
    wasm = base64.b64decode(uri.group(1))
    if wasm[:4] != b"\0asm":
        fail(f"{script_path}: the embedded data is not a WebAssembly module")
    packed = base64.b64encode(pack_lzma(wasm)).decode("ascii")
    script = script[: uri.start()] + '"data:application/octet-stream;base64,"' + script[uri.end():]
    if decoder[:4] != b"\0asm":
        fail(f"{decoder_path}: not a WebAssembly module")
    loader = LOADER % (unlzma, base64.b64encode(decoder).decode("ascii"))
    if terser:
        script = minify(terser, script, script_path, toplevel=True)
        loader = minify(terser, loader, unlzma_path, toplevel=False)
    body = (
        '<script type="application/octet-stream" id="apogee-wasm">' + packed + "</script>\n"
        + script_element(loader) + "\n"
        + script_element(script)
    )
    write(output, page.replace(TAG, body))


if __name__ == "__main__":
    main(sys.argv)
