#!/usr/bin/env python3
"""Serves the browser build (build/web) the way a phone should get it: each file's precompressed
copy (.br, else .gz) when the browser accepts that encoding, the right types for the module and
the manifest, and caching headers that let the service worker decide what is fresh.

    serve.py DIR [--port N] [--bind ADDR] [--stats FILE]

--stats writes the bytes sent and the requests served to FILE (JSON) after every request, for the
browser test's figures."""
import argparse
import json
import os
import sys
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}
# The page, the worker and the manifest are looked at again at every start; the rest is named by
# the build's hash list and cached by the worker.
ALWAYS_FRESH = {"index.html", "sw.js", "manifest.webmanifest", "build.json", ""}


class Handler(SimpleHTTPRequestHandler):
    stats = {"bytes": 0, "requests": 0}
    stats_file = None

    def log_message(self, fmt, *args):  # quiet: the test prints its own figures
        pass

    def do_HEAD(self):
        f = self.send_head(count=False)
        if f:
            f.close()

    def send_head(self, count=True):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        encoding, served = None, path
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(path + ext):
                encoding, served = enc, path + ext
                break
        ext = os.path.splitext(path)[1]
        f = open(served, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        name = os.path.basename(path)
        self.send_header("Cache-Control", "no-cache" if name in ALWAYS_FRESH else "public, max-age=3600")
        self.end_headers()
        if not count:
            return f
        Handler.stats["bytes"] += size
        Handler.stats["requests"] += 1
        if Handler.stats_file:
            with open(Handler.stats_file, "w") as out:
                json.dump(Handler.stats, out)
        return f


def main():
    ap = argparse.ArgumentParser(description="serve the browser build")
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="")
    ap.add_argument("--stats")
    a = ap.parse_args()
    Handler.stats_file = os.path.abspath(a.stats) if a.stats else None
    os.chdir(a.dir)
    server = ThreadingHTTPServer((a.bind, a.port), Handler)
    print(f"serving {a.dir} on port {a.port}", file=sys.stderr)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
