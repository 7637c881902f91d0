#!/usr/bin/env python3
"""Serves the web game's site folder on 127.0.0.1 until interrupted (./play's web server).

    scripts/serve-site.py SITE [PORT [PAGE]]

PORT 0 (the default) lets the system pick a free port. PAGE is what the printed address adds
after the host ("?autoplay=1" opens the game with the greedy pilot playing). The address is
printed once the socket is open, so a caller can read it from the first line.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 2 or len(sys.argv) > 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    page = sys.argv[3] if len(sys.argv) > 3 else ""
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
    except OSError as e:
        sys.exit(f"error: cannot serve on 127.0.0.1:{port}: {e.strerror}")
    host, port = server.server_address
    print(f"==> The web game is at  http://{host}:{port}/{page}  (open it in a browser; a phone-sized window plays best)",
          flush=True)
    if "autoplay" in page:
        print("    The greedy pilot plays in the page, level after level.", flush=True)
    print("    Ctrl+C stops the server.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        print()


if __name__ == "__main__":
    main()
