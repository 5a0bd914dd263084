"""The site in a real headless Chromium: the canvas shows what the native
build draws, saves outlive a reload, effects break, flares animate and end,
the canvas is painted at most once an animation frame and not at all in a
hidden tab, where a busy program rests, and the start list opens every
program."""

import hashlib
import os
import shutil
import tempfile
import time
import unittest

import devtools
import runs

SITE = os.path.join(runs.WEB, "site")


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser(SITE)
        cls.native_dir = tempfile.mkdtemp(prefix="suite-native-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.native_dir, ignore_errors=True)

    def native_png(self, seed, keys, name):
        """The native build's PNG of the screen the keys end on."""
        script = os.path.join(self.native_dir, name + ".keys")
        with open(script, "w") as f:
            f.write(keys)
        png = os.path.join(self.native_dir, name + ".png")
        run = runs.native("tarnhollow", ["--display=headless", "--seed=%d" % seed,
                                         "--keys=" + script, "--screenshot=" + png],
                          cwd=self.native_dir)
        self.assertEqual(run.returncode, 0, run.stderr)
        return self.browser.png_pixels(png)

    def same_picture(self, got, want):
        self.assertEqual(got[:2], want[:2])
        differ = sum(1 for i in range(0, len(want[2]), 4) if got[2][i:i + 4] != want[2][i:i + 4])
        self.assertEqual(differ, 0, "%d of %d pixels differ" % (differ, len(want[2]) // 4))

    def settled(self):
        """Waits until the program took every key and sleeps for the next,
        and the browser painted its picture (at the next animation frame)."""
        self.browser.wait_for("!!window.suiteModule && window.suiteModule.suiteWaiting === true && "
                              "window.suiteModule.suiteEvents.length === 0 && "
                              "!window.suiteModule.suitePaintDue")

    def play(self, seed, keys):
        self.browser.type(keys)
        self.settled()
        return self.browser.canvas_pixels()

    def open_game(self, seed):
        self.browser.open("?program=tarnhollow&seed=%d" % seed)
        self.settled()

    def ended(self, why=""):
        self.browser.wait_for("document.body.dataset.state === 'ended'")
        self.assertEqual(self.browser.evaluate("document.getElementById('message').textContent"),
                         why + "Press any key to start again")

    def test_game_shows_the_native_pixels_and_rests_while_waiting(self):
        self.open_game(7)
        # Waiting for a key costs the page nothing.
        before = self.browser.script_seconds()
        time.sleep(1)
        self.assertLess(self.browser.script_seconds() - before, 0.2)
        keys = runs.GAME_START + "{Right} {Down} {Left} H"
        self.same_picture(self.play(7, keys), self.native_png(7, keys, "moves"))

    def test_save_reload_and_load(self):
        shutil.rmtree(self.native_dir)
        os.mkdir(self.native_dir)
        self.native_png(7, runs.SAVE, "save")
        self.open_game(7)
        # The final statistics wait for a key, then the game is over.
        self.browser.type(runs.SAVE + "x")
        self.ended()
        # A fresh page: only the browser's storage holds the game now.
        self.open_game(7)
        self.same_picture(self.play(7, runs.LOAD), self.native_png(7, runs.LOAD, "load"))
        # The load took the save away, here as in the folder.
        self.open_game(7)
        self.same_picture(self.play(7, runs.LOAD), self.native_png(7, runs.LOAD, "gone"))

    def test_effects_break_on_ctrl_c_and_start_again(self):
        for effect in ("cinderpit", "snowcells"):
            with self.subTest(effect=effect):
                self.browser.open("?program=%s&dump=1" % effect)
                self.browser.wait_for("document.body.dataset.state === 'running'")
                time.sleep(0.5)
                self.browser.press("c", ctrl=True)
                self.ended()
                dump = self.browser.evaluate("document.getElementById('dump').textContent")
                self.assertIn("*Break*", "".join(runs.screen_text(dump)))
                self.browser.press("x")
                self.browser.wait_for("document.body.dataset.runs === '2' && "
                                      "document.body.dataset.state === 'running'")

    def test_flares_animate_and_end_on_their_keys(self):
        for program, others, key in (("glarebloom", [], "x"), ("winglow", ["x", "Enter"], "Esc")):
            with self.subTest(program=program):
                self.browser.open("?program=" + program)
                self.browser.wait_for("document.body.dataset.state === 'running' && "
                                      "document.getElementById('canvas').width === 320")
                # Two reads a little apart show different pictures.
                seen = set()
                for _ in range(20):
                    seen.add(hashlib.sha1(self.browser.canvas_pixels()[2]).digest())
                    if len(seen) > 1:
                        break
                    time.sleep(0.1)
                self.assertGreater(len(seen), 1)
                for other in others:
                    self.browser.press(other)
                time.sleep(0.2)
                self.assertEqual(self.browser.evaluate("document.body.dataset.state"), "running")
                self.browser.press(key)
                self.ended()

    def paints_and_frames(self, seconds=2):
        """How often the canvas was painted (putImageData) and how many
        animation frames the browser had, over a few seconds."""
        return self.browser.evaluate("""(async () => {
            const proto = CanvasRenderingContext2D.prototype;
            const put = proto.putImageData;
            let paints = 0, frames = 0, counting = true;
            proto.putImageData = function (...args) {
              ++paints;
              return put.apply(this, args);
            };
            const tick = () => {
              if (!counting) return;
              ++frames;
              requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
            await new Promise((resolve) => setTimeout(resolve, %d));
            counting = false;
            proto.putImageData = put;
            return [paints, frames];
        })()""" % (seconds * 1000))

    def test_paints_at_most_once_an_animation_frame(self):
        # A flare presents far more often than the page refreshes (winglow
        # as fast as it can, glarebloom each frame twice), an effect at
        # every batch: the canvas is painted at most once a frame.
        for program in ("winglow", "glarebloom", "snowcells"):
            with self.subTest(program=program):
                self.browser.open("?program=" + program)
                self.browser.wait_for("document.body.dataset.state === 'running'")
                time.sleep(0.5)
                paints, frames = self.paints_and_frames()
                self.assertGreater(frames, 20)
                self.assertGreater(paints, frames / 4, "the picture hardly moves")
                self.assertLessEqual(paints, frames + 1)

    def test_a_hidden_tab_paints_nothing_and_rests(self):
        # Nobody sees a hidden tab: an effect running flat out and winglow
        # give the processor up there, and nothing is painted; shown
        # again, the same run goes on.
        for program in ("snowcells", "winglow"):
            with self.subTest(program=program):
                self.browser.open("?program=" + program)
                self.browser.wait_for("document.body.dataset.state === 'running'")
                self.browser.hide()
                try:
                    self.browser.wait_for("document.visibilityState === 'hidden'")
                    time.sleep(0.3)
                    before, start = self.browser.script_seconds(), time.monotonic()
                    paints, _ = self.paints_and_frames()
                    share = (self.browser.script_seconds() - before) / (time.monotonic() - start)
                finally:
                    self.browser.show()
                self.assertEqual(paints, 0)
                self.assertLess(share, 0.2, "of a core in a hidden tab")
                self.browser.wait_for("document.visibilityState === 'visible'")
                paints, frames = self.paints_and_frames(1)
                self.assertGreater(paints, 0)
                self.assertEqual(self.browser.evaluate("document.body.dataset.state"), "running")

    def refused(self, query):
        """Opens a query the page refuses: it shows the start list and why."""
        self.browser.open("?program=" + query)
        self.browser.wait_for("document.body.dataset.state === 'list'")
        self.assertFalse(self.browser.evaluate("document.getElementById('refused').hidden"))
        links = self.browser.evaluate("document.querySelectorAll('#programs a').length")
        self.assertEqual(links, 9)
        return self.browser.evaluate("document.getElementById('refused').textContent")

    def test_a_refused_query_says_why_in_its_own_words(self):
        # The program's own refusal, naming the query's parameter.
        for query, why in (("tarnhollow&seed=soon",
                            "tarnhollow: seed: wants a number, not 'soon'."),
                           ("snowcells&passes=0",
                            "snowcells: passes: wants a whole number of 1 or more, not '0'."),
                           ("glarebloom&time=86400", "glarebloom: time: wants seconds since "
                            "midnight, 0 to below 86400, not '86400'.")):
            with self.subTest(query=query):
                self.assertEqual(self.refused(query), why)
                self.assertEqual(self.browser.evaluate("document.body.dataset.exitStatus"), "2")

    def test_the_page_refuses_what_the_command_line_refuses(self):
        for query, why in (
                ("nosuch", 'There is no program "nosuch" here. Choose one of the list.'),
                ("TARNHOLLOW", 'There is no program "TARNHOLLOW" here (the name is '
                 '"tarnhollow", in lower case). Choose one of the list.'),
                ("snowcells&seed=5",
                 'snowcells does not take "seed" (it takes passes, keys, dump).'),
                ("winglow&keys=x",
                 'winglow does not take "keys" (it takes time, frames, flicker).'),
                ("tarnhollow&seed=1&seed=2", 'tarnhollow: "seed" is given twice.')):
            with self.subTest(query=query):
                self.assertEqual(self.refused(query), why)
                # Nothing was started.
                self.assertIsNone(self.browser.evaluate("document.body.dataset.runs || null"))

    def test_no_program_leaves_an_error_in_the_console(self):
        # Each program started and ended as a player ends it.
        for program, key, ctrl in (("tarnhollow&seed=7&keys=Bob{Enter}RY%20x", None, False),
                                   ("snowcells", "c", True), ("glarebloom", "x", False),
                                   ("winglow", "Esc", False)):
            with self.subTest(program=program):
                self.browser.tab.errors.clear()
                self.browser.open("?program=" + program)
                # The game's key script may be played out already.
                self.browser.wait_for("['running', 'ended'].includes(document.body.dataset.state)")
                time.sleep(0.3)
                if key:
                    self.browser.press(key, ctrl=ctrl)
                self.browser.wait_for("document.body.dataset.state === 'ended'")
                time.sleep(0.3)
                self.assertEqual(self.browser.tab.errors, [])

    def test_every_load_finds_every_file_and_starts_its_module_early(self):
        # The page as each kind of visitor opens it: the list, each module's
        # programs, a refused query. Nothing the browser asks for is
        # missing, the icon the page links (so that no browser guesses at
        # /favicon.ico) included, and the program's module is fetched once,
        # from the page's head, and is the one the program runs in.
        tab = self.browser.tab
        tab.page("Network.enable")
        tab.page("Network.setCacheDisabled", cacheDisabled=True)
        try:
            for query, module in (("", None), ("?program=tarnhollow&seed=7", "tarnhollow"),
                                  ("?program=snowcells", "effects"),
                                  ("?program=glarebloom", "glarebloom"),
                                  ("?program=winglow", "winglow"),
                                  ("?program=nosuch", None)):
                with self.subTest(query=query):
                    del tab.responses[:]
                    tab.open(query)
                    if module:
                        tab.wait_for("document.body.dataset.state === 'running' && "
                                     "document.getElementById('canvas').width > 0")
                    time.sleep(0.3)
                    self.assertEqual(tab.evaluate("window.suiteEarly && window.suiteEarly.module"),
                                     module)
                    names = [url.split("?")[0].rsplit("/", 1)[1] for url, _ in tab.responses]
                    self.assertEqual([r for r in tab.responses if r[1] >= 400], [])
                    self.assertIn("favicon.svg", names)
                    if module:
                        self.assertEqual(names.count(module + ".wasm"), 1, names)
        finally:
            tab.page("Network.setCacheDisabled", cacheDisabled=False)
            tab.page("Network.disable")

    def test_the_site_installs_and_plays_offline(self):
        self.browser.open("")
        manifest = self.browser.page("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        self.assertIn('"icons"', manifest["data"])
        self.assertEqual(self.browser.evaluate(
            "document.querySelector('link[rel=icon]').getAttribute('href')"), "favicon.svg")
        # The service worker keeps the site once the page has started.
        self.browser.wait_for("!!navigator.serviceWorker.controller", timeout=60)
        self.browser.wait_for("caches.open('suite-site').then(c => c.keys()).then(k => "
                              "k.some(r => r.url.endsWith('/winglow.wasm')))", timeout=60)
        self.browser.page("Network.enable")
        self.browser.page("Network.emulateNetworkConditions", offline=True, latency=0,
                          downloadThroughput=-1, uploadThroughput=-1)
        try:
            for program, width in (("snowcells", 640), ("tarnhollow&seed=7", 320)):
                with self.subTest(program=program):
                    self.browser.open("?program=" + program)
                    self.browser.wait_for("document.body.dataset.state === 'running' && "
                                          "document.getElementById('canvas').width === %d"
                                          % width)
        finally:
            self.browser.page("Network.emulateNetworkConditions", offline=False, latency=0,
                              downloadThroughput=-1, uploadThroughput=-1)

    # The picture each program starts with: its screen's own pixel size.
    SIZES = {"tarnhollow": (320, 200), "glarebloom": (320, 200), "winglow": (320, 240),
             "cinderpit": (640, 400), "sodweave": (640, 344), "tidecell": (640, 344),
             "dropvista": (640, 400), "emberchute": (640, 400), "snowcells": (640, 400)}

    def test_start_list_opens_each_program(self):
        self.browser.open("")
        links = self.browser.evaluate(
            "Array.from(document.querySelectorAll('#programs a'), a => a.href)")
        self.assertEqual(len(links), 9)
        for link in links:
            name = link.split("program=")[1]
            with self.subTest(program=name):
                self.browser.page("Page.navigate", url=link)
                width, height = self.SIZES[name]
                self.browser.wait_for(
                    "!!document.body && document.body.dataset.state === 'running' && "
                    "document.getElementById('name').textContent === '%s' && "
                    "document.getElementById('canvas').width === %d && "
                    "document.getElementById('canvas').height === %d" % (name, width, height))


if __name__ == "__main__":
    unittest.main()
