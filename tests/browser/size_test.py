"""What a visitor downloads: the game's module and the whole site, each file
compressed as a web server sends it (gzip -9)."""

import gzip
import os
import unittest

import runs

SITE = os.path.join(runs.WEB, "site")
KB = 1000


def gzipped(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


class Transfer(unittest.TestCase):
    def test_the_game_and_the_site_stay_small(self):
        self.assertLessEqual(gzipped(os.path.join(SITE, "tarnhollow.wasm")), 150 * KB)
        files = [os.path.join(SITE, name) for name in os.listdir(SITE)]
        self.assertLessEqual(sum(gzipped(f) for f in files if os.path.isfile(f)), 1500 * KB)


if __name__ == "__main__":
    unittest.main()
