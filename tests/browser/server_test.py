"""scripts/serve_site.py, the server scripts/web runs: the site's text and
WebAssembly go compressed and unpack to the very files, each with its type,
and a copy the browser holds is answered "not modified"."""

import gzip
import http.client
import os
import socket
import subprocess
import time
import unittest

import pages

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "serve_site.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.port = free_port()
        cls.process = subprocess.Popen(["/usr/bin/python3", SERVER, pages.SITE, str(cls.port)])
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", cls.port), 1).close()
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait(10)

    def get(self, path, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            connection.request("GET", path, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def file(self, name):
        with open(os.path.join(pages.SITE, name), "rb") as f:
            return f.read()

    def test_files_are_sent_compressed_and_unpack_identical(self):
        for name, kind in (("index.html", "text/html"), ("site.js", "text/javascript"),
                           ("style.css", "text/css"), ("tarnhollow.wasm", "application/wasm"),
                           ("effects.wasm", "application/wasm"),
                           ("manifest.webmanifest", "application/manifest+json"),
                           ("favicon.svg", "image/svg+xml")):
            with self.subTest(name=name):
                status, headers, body = self.get("/" + name, {"Accept-Encoding": "gzip, br"})
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Content-Encoding"), "gzip")
                self.assertTrue(headers["Content-Type"].startswith(kind), headers)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                self.assertEqual(gzip.decompress(body), self.file(name))
                if name.endswith(".wasm"):
                    self.assertLess(len(body), len(self.file(name)) * 0.7)
                # A browser that takes no gzip gets the file as it is.
                status, headers, body = self.get("/" + name)
                self.assertEqual(status, 200)
                self.assertNotIn("Content-Encoding", headers)
                self.assertEqual(body, self.file(name))

    def test_a_copy_the_browser_holds_is_not_sent_again(self):
        for name in ("index.html", "tarnhollow.wasm"):
            with self.subTest(name=name):
                status, headers, _ = self.get("/" + name, {"Accept-Encoding": "gzip"})
                self.assertEqual(status, 200)
                stamp = headers["Last-Modified"]
                status, _, body = self.get("/" + name, {"Accept-Encoding": "gzip",
                                                        "If-Modified-Since": stamp})
                self.assertEqual((status, body), (304, b""))
                # An older copy is sent anew.
                status, _, body = self.get("/" + name, {
                    "Accept-Encoding": "gzip", "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT"})
                self.assertEqual(status, 200)
                self.assertEqual(gzip.decompress(body), self.file(name))

    def test_the_folder_is_its_index_and_a_missing_file_is_missing(self):
        status, headers, body = self.get("/", {"Accept-Encoding": "gzip"})
        self.assertEqual(status, 200)
        self.assertEqual(gzip.decompress(body), self.file("index.html"))
        status, _, _ = self.get("/nosuch.js", {"Accept-Encoding": "gzip"})
        self.assertEqual(status, 404)


if __name__ == "__main__":
    unittest.main()
