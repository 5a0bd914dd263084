#!/usr/bin/python3
"""Serves a folder on 127.0.0.1, as any static web server would, with
gzip for the text and the WebAssembly (about a third of the bytes).
    serve_site.py FOLDER PORT"""

import email.utils
import functools
import gzip
import http.server
import os
import sys

COMPRESSED = {".html", ".js", ".css", ".wasm", ".svg", ".webmanifest", ".json", ".txt"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".svg": "image/svg+xml"}
    packed = {}  # path -> (modification time, gzip bytes)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        wants = "gzip" in self.headers.get("Accept-Encoding", "")
        if not wants or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        stamp = os.stat(path).st_mtime_ns
        # A copy the browser has is still good if the file has not changed
        # since (as the plain server answers for the files it does not pack).
        modified = self.date_time_string(stamp // 1_000_000_000)
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                fresh = (email.utils.parsedate_to_datetime(since).timestamp() >=
                         stamp // 1_000_000_000)
            except (TypeError, ValueError, IndexError, OverflowError):
                fresh = False
            if fresh:
                self.send_response(304)
                self.send_header("Last-Modified", modified)
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return None
        kept = self.packed.get(path)
        if kept is None or kept[0] != stamp:
            with open(path, "rb") as f:
                kept = (stamp, gzip.compress(f.read(), 6))
            self.packed[path] = kept
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(kept[1])))
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Bytes(kept[1])

    def log_message(self, *args):
        pass


class _Bytes:
    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                             functools.partial(Handler, directory=folder))
    server.serve_forever()


if __name__ == "__main__":
    main()
