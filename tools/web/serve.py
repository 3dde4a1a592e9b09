#!/usr/bin/env python3
"""Serves the web build's site folder over HTTP and prints its address.

usage: serve.py SITE_DIR [--host ADDR] [--port N]

Port 0 (the default 8080 when free, else any free one) is chosen by the system. The files are
sent with the types browsers insist on (application/wasm for the module) and no caching beyond
the service worker's own, so a rebuilt page is what the next load sees.
"""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".data": "application/octet-stream",
    }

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
