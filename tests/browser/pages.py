"""What the page tests share: the native build's pictures to compare the
canvas with, and waiting for a page's program to take its keys."""

import os
import re
import shutil
import struct
import tempfile
import zlib

import unittest

import devtools
import runs

SITE = os.path.join(runs.WEB, "site")


def save_as(name, walk="{Right} {Right} {Down} {Left} "):
    """A new game walked back to town, then saved under `name`."""
    return runs.GAME_START + walk + "{Esc}Y" + name + "{Enter}"


def load_of(name):
    return runs.GAME_START + "L" + name + "{Enter}"


def png_pixels(path):
    """A PNG of 8-bit RGB or RGBA (as the suite writes them), decoded here
    rather than in a page, which may be a tab in the background: its width,
    height and RGBA bytes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and not interlace, header
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + near) & 255
        rows.append(line)
        previous = line
    out = bytearray()
    for line in rows:
        for x in range(width):
            out += line[x * step:x * step + 3] + b"\xff"
    return width, height, bytes(out)


class PageChecks:
    """A mixin of unittest.TestCase: `self.browser` is a devtools.Browser."""

    def native_folder(self):
        folder = tempfile.mkdtemp(prefix="suite-native-")
        self.addCleanup(shutil.rmtree, folder, True)
        return folder

    def native_run(self, folder, seed, keys, name):
        """The native game's run of the keys in `folder`; returns the PNG
        of the screen they end on, decoded."""
        script = os.path.join(folder, "." + name + ".keys")
        with open(script, "w") as f:
            f.write(keys)
        png = os.path.join(folder, "." + name + ".png")
        run = runs.native("tarnhollow", ["--display=headless", "--seed=%d" % seed,
                                         "--keys=" + script, "--screenshot=" + png], cwd=folder)
        self.assertEqual(run.returncode, 0, run.stderr)
        pixels = png_pixels(png)
        os.remove(png)
        os.remove(script)
        return pixels

    def same_picture(self, got, want):
        self.assertEqual(got[:2], want[:2])
        width = want[0]
        differ = [i // 4 for i in range(0, len(want[2]), 4) if got[2][i:i + 4] != want[2][i:i + 4]]
        where = ""
        if differ:
            xs, ys = [i % width for i in differ], [i // width for i in differ]
            where = ", within x %d-%d, y %d-%d" % (min(xs), max(xs), min(ys), max(ys))
        self.assertEqual(len(differ), 0, "%d of %d pixels differ%s" % (
            len(differ), len(want[2]) // 4, where))

    @staticmethod
    def settled(tab):
        """Waits until the tab's program took every key and sleeps for the
        next, and the browser painted its picture (at the next animation
        frame)."""
        tab.wait_for("!!window.suiteModule && window.suiteModule.suiteWaiting === true && "
                     "window.suiteModule.suiteEvents.length === 0 && "
                     "!window.suiteModule.suitePaintDue")

    def open_game(self, tab, seed):
        tab.bring_to_front()
        tab.open("?program=tarnhollow&seed=%d" % seed)
        self.settled(tab)

    def play(self, tab, keys):
        """Types the keys one at a time, each once the program waits for it
        (a key that comes while the game computes is dropped, as on the PC,
        by the game's discard of pending keys); returns the picture then."""
        # A person types at the tab in front; a hidden one paints nothing.
        tab.bring_to_front()
        for token in re.findall(r"\{[A-Za-z0-9]+\}|.", keys, re.S):
            self.settled(tab)
            tab.type(token)
        self.settled(tab)
        return tab.canvas_pixels()

    @staticmethod
    def stored(tab):
        """The saved files the browser's storage holds now: name -> bytes."""
        found = tab.evaluate("""(async () => {
            const names = await Saves.list();
            const out = {};
            for (const name of names)
              out[name] = Array.from(await Saves.read(name));
            return out;
        })()""")
        return {name: bytes(values) for name, values in found.items()}


class BrowserCase(unittest.TestCase, PageChecks):
    """Tests that share one browser, opened before the first and closed
    after the last."""

    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
