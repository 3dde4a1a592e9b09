"""tools/web/serve.py's choice of file: the brotli or gzip copy the browser accepts, with its
Content-Encoding, else the file itself; Vary: Accept-Encoding on every file that has copies.

    python3 tests/web/serve_test.py
"""
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web", "serve.py")


class ServePrecompressed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        files = {
            "brightfold.wasm": b"raw module", "brightfold.wasm.br": b"br module", "brightfold.wasm.gz": b"gz module",
            "only-gz.js": b"raw script", "only-gz.js.gz": b"gz script",
            "index.html": b"raw page", "index.html.br": b"br page",
            "plain.png": b"raw picture",
        }
        for name, body in files.items():
            with open(os.path.join(cls.dir.name, name), "wb") as f:
                f.write(body)
        cls.server = subprocess.Popen([sys.executable, SERVE, cls.dir.name, "--port", "0"], stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.split("http://127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.dir.cleanup()

    def get(self, path, accept, method="GET"):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {} if accept is None else {"Accept-Encoding": accept}
        conn.request(method, path, headers=headers)
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r.status, r.getheader("Content-Encoding"), r.getheader("Vary"), r.getheader("Content-Type"), body

    def test_choices(self):
        cases = [
            # path, Accept-Encoding, status, Content-Encoding, Vary, body
            ("/brightfold.wasm", "gzip, deflate, br", 200, "br", "Accept-Encoding", b"br module"),
            ("/brightfold.wasm", "gzip", 200, "gzip", "Accept-Encoding", b"gz module"),
            ("/brightfold.wasm", "br;q=0, gzip", 200, "gzip", "Accept-Encoding", b"gz module"),
            ("/brightfold.wasm", "BR", 200, "br", "Accept-Encoding", b"br module"),
            ("/brightfold.wasm", "identity", 200, None, "Accept-Encoding", b"raw module"),
            ("/brightfold.wasm", None, 200, None, "Accept-Encoding", b"raw module"),
            ("/only-gz.js", "br", 200, None, "Accept-Encoding", b"raw script"),
            ("/only-gz.js", "br, gzip", 200, "gzip", "Accept-Encoding", b"gz script"),
            ("/", "br", 200, "br", "Accept-Encoding", b"br page"),
            ("/?gizmos", "br", 200, "br", "Accept-Encoding", b"br page"),
            ("/plain.png", "br, gzip", 200, None, None, b"raw picture"),
            # A copy asked for by its own name is a file like any other.
            ("/brightfold.wasm.gz", "br, gzip", 200, None, None, b"gz module"),
            ("/missing.wasm", "br", 404, None, None, None),
        ]
        for path, accept, status, encoding, vary, body in cases:
            with self.subTest(path=path, accept=accept):
                got = self.get(path, accept)
                self.assertEqual(got[0], status)
                if status != 200:
                    continue
                self.assertEqual(got[1], encoding)
                self.assertEqual(got[2], vary)
                self.assertEqual(got[4], body)

    def test_compressed_copy_keeps_the_files_type_and_head_sends_its_length(self):
        status, encoding, _, ctype, _ = self.get("/brightfold.wasm", "br")
        self.assertEqual((status, encoding, ctype), (200, "br", "application/wasm"))
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        conn.request("HEAD", "/brightfold.wasm", headers={"Accept-Encoding": "gzip"})
        r = conn.getresponse()
        r.read()
        conn.close()
        self.assertEqual((r.getheader("Content-Encoding"), r.getheader("Content-Length")), ("gzip", str(len(b"gz module"))))


if __name__ == "__main__":
    unittest.main()
