#!/usr/bin/env python3
"""Makes the site build an installable offline web app: writes SITE/index.html (the page shell
with the manifest, the build's id and the service worker's registration), SITE/sw.js (sw.js with
the build's id and file list), SITE/manifest.webmanifest and SITE/icons/. The build's id is a hash
of every file the page loads, so two builds with the same files have the same id.

    make_site.py --shell SHELL --site SITE --icons ICONS_DIR --sw SW_TEMPLATE
"""
import argparse
import hashlib
import json
import os
import shutil
import sys

TAG = '<script src="apogee.js"></script>'
GAME_FILES = ["apogee.js", "apogee.wasm", "apogee.data"]
ICONS = [  # file, size, purpose
    ("icon-192.png", 192, "any"),
    ("icon-512.png", 512, "any"),
    ("icon-maskable-512.png", 512, "maskable"),
]
COLOUR = "#1b1f3b"  # the page's and the game's background


def fail(message):
    sys.exit("make_site.py: " + message)


def read(path, mode="r"):
    try:
        with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror}")


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)
    os.replace(tmp, path)


def manifest():
    return json.dumps({
        "name": "Apogee",
        "short_name": "Apogee",
        "description": "Steer your rocket, stack the stages and fly to the planets.",
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": COLOUR,
        "background_color": COLOUR,
        "icons": [{"src": f"icons/{name}", "sizes": f"{size}x{size}", "type": "image/png", "purpose": purpose}
                  for name, size, purpose in ICONS],
    }, indent=2) + "\n"


def registration(build):
    # Runs after the shell's own script made window.Module and before the game's script.
    return f"""<script>
  (function () {{
    var build = "{build}";
    // The game's files by this build's name, so a cached page never loads another build's files.
    if (window.Module) Module.locateFile = function (path, prefix) {{ return prefix + path + "?v=" + build; }};
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    // The worker asks each window which build it runs before it drops another build's cache.
    navigator.serviceWorker.addEventListener("message", function (e) {{
      if (e.data && e.data.type === "apogee-build?" && e.ports[0]) e.ports[0].postMessage({{ build: build }});
    }});
    navigator.serviceWorker.startMessages();
    // Once loaded, and whenever a new worker takes the page over, other builds' caches may go.
    function tidy() {{
      var worker = navigator.serviceWorker.controller;
      if (worker) worker.postMessage({{ type: "apogee-tidy" }});
    }}
    navigator.serviceWorker.addEventListener("controllerchange", tidy);
    window.addEventListener("load", function () {{
      navigator.serviceWorker.register("sw.js").then(function (registration) {{
        // A new build's worker, once installed, takes over (then the next load runs from it).
        function takeOver() {{
          if (registration.waiting) registration.waiting.postMessage({{ type: "apogee-take-over" }});
        }}
        registration.addEventListener("updatefound", function () {{
          var worker = registration.installing;
          if (worker) worker.addEventListener("statechange", function () {{
            if (worker.state === "installed") takeOver();
          }});
        }});
        takeOver();
        tidy();
        return registration.update();
      }}).catch(function (e) {{
        console.warn("Apogee: the game will not play offline (" + e + ")");
      }});
    }});
  }})();
</script>
<script src="apogee.js?v={build}"></script>"""


def main():
    p = argparse.ArgumentParser(description="Makes the site build an installable offline web app.")
    p.add_argument("--shell", required=True)
    p.add_argument("--site", required=True)
    p.add_argument("--icons", required=True)
    p.add_argument("--sw", required=True)
    a = p.parse_args()
    shell = read(a.shell)
    if shell.count(TAG) != 1:
        fail(f"{a.shell} must hold exactly one {TAG}")
    if shell.count("</head>") != 1:
        fail(f"{a.shell}: expected one </head>")
    template = read(a.sw)
    if template.count("@BUILD@") != 1 or template.count("@FILES@") != 1:
        fail(f"{a.sw}: expected one @BUILD@ and one @FILES@")

    os.makedirs(os.path.join(a.site, "icons"), exist_ok=True)
    icon_bytes = {}
    for name, size, _ in ICONS:
        data = read(os.path.join(a.icons, name), "rb")
        if data[:8] != b"\x89PNG\r\n\x1a\n" or int.from_bytes(data[16:20], "big") != size or \
                int.from_bytes(data[20:24], "big") != size:
            fail(f"{os.path.join(a.icons, name)}: expected a {size}x{size} PNG")
        icon_bytes[name] = data
    the_manifest = manifest()

    digest = hashlib.sha256()
    for part in [shell.encode("utf-8"), template.encode("utf-8"), the_manifest.encode("utf-8")] + \
            [read(os.path.join(a.site, f), "rb") for f in GAME_FILES] + [icon_bytes[n] for n, _, _ in ICONS]:
        digest.update(len(part).to_bytes(8, "little"))
        digest.update(part)
    build = digest.hexdigest()[:16]

    head = ('<link rel="manifest" href="manifest.webmanifest">\n'
            '<link rel="apple-touch-icon" href="icons/icon-192.png">\n'
            f'<meta name="apogee-build" content="{build}">\n')
    page = shell.replace("</head>", head + "</head>", 1).replace(TAG, registration(build), 1)
    files = ["index.html", "manifest.webmanifest"] + [f"{f}?v={build}" for f in GAME_FILES] + \
        [f"icons/{n}" for n, _, _ in ICONS]
    for name, data in icon_bytes.items():
        write(os.path.join(a.site, "icons", name), data)
    write(os.path.join(a.site, "manifest.webmanifest"), the_manifest)
    write(os.path.join(a.site, "sw.js"),
          template.replace("@BUILD@", build).replace("@FILES@", json.dumps(files)))
    write(os.path.join(a.site, "index.html"), page)  # last: its date says the rest is done


if __name__ == "__main__":
    main()
