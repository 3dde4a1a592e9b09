#!/usr/bin/env python3
"""Serves the web build's site folder over HTTP and prints its address.

usage: serve.py SITE_DIR [--host ADDR] [--port N]

Port 0 (the default 8080 when free, else any free one) is chosen by the system. The files are
sent with the types browsers insist on (application/wasm for the module) and no caching beyond
the service worker's own, so a rebuilt page is what the next load sees. Where the build wrote a
precompressed copy beside a file (NAME.br, NAME.gz) and the browser accepts that encoding, the
copy is sent with its Content-Encoding (brotli preferred); such files always carry
"Vary: Accept-Encoding" so no cache hands one encoding to a browser that asked for another.
"""
import argparse
import functools
import http.server
import os
import socket
import sys

# Encodings of the precompressed copies, in the order they are preferred.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    accepted = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            accepted.add(name)
    return accepted


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".data": "application/octet-stream",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()  # the redirect to the folder's address, or a 404
            path = index
        # A compressed copy asked for by its own name is sent as it is, like any file.
        if not os.path.isfile(path) or path.endswith((".br", ".gz")):
            return super().send_head()
        variants = [(enc, path + ext) for enc, ext in ENCODINGS if os.path.isfile(path + ext)]
        if not variants:
            return super().send_head()
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        chosen = next(((enc, p) for enc, p in variants if enc in accepted), (None, path))
        try:
            f = open(chosen[1], "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(size))
            if chosen[0]:
                self.send_header("Content-Encoding", chosen[0])
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serve the Brightfold web build.")
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.site)
    family = socket.AF_INET6 if ":" in args.host else socket.AF_INET
    http.server.ThreadingHTTPServer.address_family = family
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        if args.port == 0:
            sys.exit(f"serve.py: cannot listen on {args.host}: {e.strerror}")
        server = http.server.ThreadingHTTPServer((args.host, 0), handler)
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"Brightfold is served at http://{shown}:{port}/ (Ctrl-C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
