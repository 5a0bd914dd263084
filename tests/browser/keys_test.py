"""The page's keyboard and picture in headless Chromium: keys reach the
program whatever was clicked and are never taken from the browser without
need, F1 shows the key list, and the picture's pixels are even."""

import asyncio
import json
import os
import tempfile
import time
import unittest

import devtools
import pages
import runs


class Keys(pages.BrowserCase):
    def native_picture(self, keys):
        return self.native_run(self.native_folder(), 7, keys, "keys")

    def game(self):
        tab = self.browser.tab
        self.open_game(tab, 7)
        return tab

    def test_a_click_anywhere_leaves_the_keys_with_the_game(self):
        tab = self.game()
        self.play(tab, runs.GAME_START)
        for place in ("#name", "#keys", "#bar", "#screen"):
            tab.click(place)
        self.same_picture(self.play(tab, "{Right} "),
                          self.native_picture(runs.GAME_START + "{Right} "))

    def test_tab_moves_between_the_controls_and_keys_still_reach_the_game(self):
        tab = self.game()
        self.play(tab, runs.GAME_START)
        tab.press("Tab")
        self.assertEqual(tab.evaluate("document.activeElement.textContent"), "All programs")
        # An arrow pressed on the link is the game's.
        self.same_picture(self.play(tab, "{Right} "),
                          self.native_picture(runs.GAME_START + "{Right} "))
        self.assertEqual(tab.evaluate("document.activeElement.id"), "canvas")

    def test_the_browser_keeps_its_keys(self):
        tab = self.browser.tab
        # Whether the page took the key from the browser (prevented its own
        # use of it), for a key pressed at the picture.
        taken = lambda key, ctrl=False: not tab.evaluate(
            "document.getElementById('canvas').dispatchEvent(new KeyboardEvent('keydown', "
            "{key: '%s', ctrlKey: %s, cancelable: true, bubbles: true}))"
            % (key, "true" if ctrl else "false"))
        for key, ctrl, want in (("F5", False, False), ("F11", False, False),
                                ("F12", False, False), ("Tab", False, False),
                                ("v", True, False), ("r", True, False), ("t", True, False),
                                ("F1", False, True), ("ArrowUp", False, True), ("a", False, True),
                                ("Escape", False, True), ("c", True, True),
                                ("Cancel", False, True), ("Pause", True, True)):
            with self.subTest(key=key, ctrl=ctrl):
                # A fresh game each time: a break ends it.
                self.open_game(tab, 7)
                self.assertEqual(taken(key, ctrl), want)

    def test_ctrl_break_stops_an_effect_however_it_is_reported(self):
        for key in ("Cancel", "Pause"):
            with self.subTest(key=key):
                self.browser.open("?program=cinderpit&dump=1")
                self.browser.wait_for("document.body.dataset.state === 'running'")
                time.sleep(0.3)
                self.browser.press(key, ctrl=True)
                self.browser.wait_for("document.body.dataset.state === 'ended'")
                dump = self.browser.evaluate("document.getElementById('dump').textContent")
                self.assertIn("*Break*", "".join(runs.screen_text(dump)))

    def test_pasted_text_is_typed(self):
        tab = self.game()
        tab.evaluate("""(() => {
            const data = new DataTransfer();
            data.setData('text/plain', 'Bob\\r\\n');
            document.getElementById('canvas').dispatchEvent(
                new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
            return true;
        })()""")
        self.settled(tab)
        self.same_picture(self.play(tab, "{Right} "),
                          self.native_picture(runs.GAME_START + "{Right} "))

    def test_keys_typed_in_a_burst_are_all_taken(self):
        # A name corrected and the hero walked, typed without waiting for the
        # game: all at once, and at a typist's pace on a page slowed down so
        # that the game computes and presents between the keys (the keys
        # then come while the page paints). Each in a browser of its own,
        # whose first run of the module is the slowest. Every key is taken,
        # as from a key script and in the native window.
        script = "Bobby{Backspace}{Backspace}{Enter}" + runs.repeat("{Right} {Left} ", 6)
        want = self.native_picture(script)
        for rate, gap in ((1, None), (20, 0.01), (20, 0.03)):
            with self.subTest(rate=rate, gap=gap):
                browser = devtools.Browser(pages.SITE)
                try:
                    tab = browser.tab
                    self.open_game(tab, 7)
                    tab.slow_down(rate)
                    if gap is None:
                        tab.type_at_once(script)
                    else:
                        tab.type(script, gap)
                    self.settled(tab)
                    tab.slow_down(1)
                    recording = tab.evaluate(
                        "window.suiteModule.FS.readFile('/record.txt', {encoding: 'utf8'})")
                    self.assertEqual("".join(recording.splitlines()[1:]), script)
                    self.same_picture(tab.canvas_pixels(), want)
                finally:
                    browser.close()

    def test_leaving_a_game_asks_first(self):
        tab = self.game()
        self.play(tab, runs.GAME_START)
        tab.hold_dialogs = True
        try:
            tab.dialogs.clear()
            # The reload waits for the answer, so it is not waited for here.
            reload = self.browser.loop.create_task(self.browser.send(
                "Runtime.evaluate", {"expression": "location.reload()"}, tab.session))
            deadline = time.monotonic() + 10
            # The page stops while the question is open: only listen.
            while not tab.dialogs and time.monotonic() < deadline:
                self.browser.run(asyncio.sleep(0.05))
            self.assertEqual([d["type"] for d in tab.dialogs], ["beforeunload"])
            tab.page("Page.handleJavaScriptDialog", accept=False)
            self.browser.run(reload)
        finally:
            tab.hold_dialogs = False
        # Staying keeps the game as it was.
        self.same_picture(self.play(tab, "{Right} "),
                          self.native_picture(runs.GAME_START + "{Right} "))
        # A game that has ended asks nothing.
        tab.type("{Esc}Yhero{Enter}x")
        tab.wait_for("document.body.dataset.state === 'ended'")
        tab.dialogs.clear()
        self.open_game(tab, 7)
        self.assertEqual(tab.dialogs, [])

    def test_f1_shows_the_key_list_and_the_program_never_sees_it(self):
        for program, ready in (("tarnhollow&seed=7", None), ("snowcells", None),
                               ("glarebloom&frames=100000", None), ("winglow", None)):
            with self.subTest(program=program):
                tab = self.browser.tab
                tab.open("?program=" + program)
                tab.wait_for("document.body.dataset.state === 'running' && "
                             "document.getElementById('canvas').width > 0")
                if program.startswith("tarnhollow"):
                    self.play(tab, runs.GAME_START)
                before = tab.canvas_pixels()
                tab.press("F1")
                time.sleep(0.3)
                shown = tab.canvas_pixels()
                self.assertNotEqual(shown[2], before[2])
                self.assertEqual(tab.evaluate("document.body.dataset.state"), "running")
                # The next key closes the list, and only that.
                tab.press("x")
                time.sleep(0.3)
                self.assertEqual(tab.evaluate("document.body.dataset.state"), "running")
                if program.startswith("tarnhollow"):
                    self.settled(tab)
                    self.same_picture(tab.canvas_pixels(), self.native_picture(runs.GAME_START))

    def test_the_bar_shows_the_keys_in_one_line(self):
        for program in ("tarnhollow", "snowcells", "glarebloom", "winglow"):
            with self.subTest(program=program):
                tab = self.browser.tab
                tab.open("?program=" + program)
                keys = tab.evaluate("(() => { const k = document.getElementById('keys'); "
                                    "return [k.textContent, k.getClientRects().length, "
                                    "k.scrollWidth <= k.clientWidth]; })()")
                self.assertIn("Esc" if program in ("tarnhollow", "winglow") else "key", keys[0])
                self.assertEqual(keys[1], 1)
                self.assertTrue(keys[2], keys[0])


def runs_of(line):
    """The lengths of the runs of equal pixels along a line of RGBA bytes."""
    lengths, previous = [], None
    for i in range(0, len(line), 4):
        pixel = line[i:i + 4]
        if pixel == previous:
            lengths[-1] += 1
        else:
            lengths.append(1)
            previous = pixel
    return lengths


class EvenPixels(pages.BrowserCase):
    # Rooms and the scale each program's picture gets: whole numbers where
    # the page holds twice the picture, else the largest 4:3 ("fit").
    SCALES = (((1280, 657), "tarnhollow&seed=7", "3x3"), ((1280, 657), "winglow", "2x2"),
              ((1024, 768), "winglow", "3x3"), ((800, 600), "tarnhollow&seed=7", "2x2"),
              ((1280, 657), "cinderpit", "fit"), ((390, 844), "tarnhollow&seed=7", "fit"))

    def test_the_scale_is_whole_when_there_is_room(self):
        tab = self.browser.tab
        for room, program, want in self.SCALES:
            with self.subTest(room=room, program=program):
                tab.emulate(*room)
                tab.open("?program=" + program)
                tab.wait_for("document.getElementById('canvas').dataset.scale === '%s'" % want)

    def test_a_glyphs_strokes_are_whole_multiples_on_the_screen(self):
        tab = self.browser.tab
        tab.emulate(1280, 657)
        self.open_game(tab, 7)
        tab.wait_for("document.getElementById('canvas').dataset.scale === '3x3'")
        width, height, source = tab.canvas_pixels()
        path = os.path.join(tempfile.mkdtemp(prefix="suite-shot-"), "shown.png")
        with open(path, "wb") as f:
            f.write(tab.screenshot("#canvas"))
        shown_width, shown_height, shown = pages.png_pixels(path)
        self.assertEqual((shown_width, shown_height), (3 * width, 3 * height))
        # Each row of the picture and each of its columns, as shown: every
        # run of one colour is three times as long as in the picture.
        def row(pixels, w, y):
            return pixels[y * w * 4:(y + 1) * w * 4]

        def column(pixels, w, h, x):
            return b"".join(pixels[(y * w + x) * 4:(y * w + x + 1) * 4] for y in range(h))

        strokes = 0
        for y in range(0, height, 3):
            want = runs_of(row(source, width, y))
            strokes += len(want)
            for dy in range(3):
                self.assertEqual(runs_of(row(shown, shown_width, 3 * y + dy)),
                                 [3 * n for n in want], "row %d" % y)
        for x in range(0, width, 5):
            want = runs_of(column(source, width, height, x))
            self.assertEqual(runs_of(column(shown, shown_width, shown_height, 3 * x + 1)),
                             [3 * n for n in want], "column %d" % x)
        self.assertGreater(strokes, 200)


class TouchPhone(unittest.TestCase, pages.PageChecks):
    """A 390 x 844 phone with a touch screen and a soft keyboard."""

    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser(pages.SITE)
        cls.browser.tab.emulate(390, 844, touch=True, scale=3)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def tap(self, selector):
        tab = self.browser.tab
        box = tab.evaluate("(() => { const r = document.querySelector(%s)"
                           ".getBoundingClientRect(); return [r.x + r.width / 2, "
                           "r.y + r.height / 2]; })()" % json.dumps(selector))
        tab.page("Input.dispatchTouchEvent", type="touchStart",
                 touchPoints=[{"x": box[0], "y": box[1]}])
        tab.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap_keys(self, keys, game=True):
        # One at a time, each once the game waits for a key.
        for key in keys:
            if game:
                self.settled(self.browser.tab)
            self.tap('#touch button[data-key="%s"]' % key)

    def test_a_hero_is_named_walks_to_town_and_is_saved_by_touch(self):
        tab = self.browser.tab
        self.open_game(tab, 7)
        self.assertFalse(tab.evaluate("document.getElementById('touch').hidden"))
        # A tap on the picture keeps the keys with the game.
        self.tap("#canvas")
        self.assertEqual(tab.evaluate("document.activeElement.id"), "canvas")
        # The name, from the soft keyboard into the text field.
        self.tap("#type")
        self.assertEqual(tab.evaluate("document.activeElement.id"), "type")
        tab.page("Input.insertText", text="Bob")
        self.tap_keys(["Enter"])
        self.settled(tab)
        # The walk back to town, by the arrows and Space on the screen.
        self.tap_keys(["ArrowRight", " ", "ArrowRight", " ", "ArrowDown", " ", "ArrowLeft", " "])
        self.settled(tab)
        folder = self.native_folder()
        walked = runs.GAME_START + "{Right} {Right} {Down} {Left} "
        self.same_picture(tab.canvas_pixels(), self.native_run(folder, 7, walked, "walk"))
        # Esc, Y and a name save the game; the soft keyboard's Enter ends it.
        self.tap_keys(["Escape", "Y"])
        self.tap("#type")
        tab.page("Input.insertText", text="hero")
        tab.page("Input.dispatchKeyEvent", type="keyDown", key="Enter", code="Enter",
                 windowsVirtualKeyCode=13)
        tab.page("Input.dispatchKeyEvent", type="keyUp", key="Enter", code="Enter",
                 windowsVirtualKeyCode=13)
        self.settled(tab)
        self.same_picture(tab.canvas_pixels(),
                          self.native_run(folder, 7, pages.save_as("hero"), "save"))
        with open(os.path.join(folder, "hero.sav"), "rb") as f:
            self.assertEqual(self.stored(tab), {"hero.sav": f.read()})

    def test_each_program_has_its_keys_on_the_screen(self):
        tab = self.browser.tab
        for program, keys in (("tarnhollow", {"Escape", "ArrowUp", " ", "Enter", "Y", "N", "L"}),
                              ("snowcells", {"Break", "F1"}), ("glarebloom", {" ", "F1"}),
                              ("winglow", {"Escape"})):
            with self.subTest(program=program):
                tab.open("?program=" + program)
                got = set(tab.evaluate("Array.from(document.querySelectorAll('#touch button'), "
                                       "b => b.dataset.key)"))
                self.assertLessEqual(keys, got)

    def test_the_break_key_stops_an_effect(self):
        tab = self.browser.tab
        tab.open("?program=cinderpit&dump=1")
        tab.wait_for("document.body.dataset.state === 'running'")
        time.sleep(0.3)
        self.tap_keys(["Break"], game=False)
        tab.wait_for("document.body.dataset.state === 'ended'")
        dump = tab.evaluate("document.getElementById('dump').textContent")
        self.assertIn("*Break*", "".join(runs.screen_text(dump)))


class Sharing(pages.BrowserCase):
    def test_a_shared_link_replays_the_run_then_hands_over_the_keys(self):
        # A game without a seed in the query: the link carries the one it drew.
        a = self.browser.tab
        a.open("?program=tarnhollow")
        self.settled(a)
        played = self.play(a, runs.GAME_START + "{Right} {Down} {Left} ")
        a.click("#share")
        a.wait_for("!!document.body.dataset.shareLink")
        link = a.evaluate("document.body.dataset.shareLink")
        self.assertRegex(link, r"\?program=tarnhollow#run=[A-Za-z0-9_-]+$")
        self.assertEqual(a.evaluate("document.getElementById('share-link').value"), link)
        b = self.browser.new_tab()
        self.addCleanup(lambda: self.browser.call("Target.closeTarget", targetId=b.target))
        b.bring_to_front()
        b.page("Page.navigate", url=link)
        b.wait_for("!!document.body && document.body.dataset.replay === 'running'")
        b.wait_for("document.body.dataset.replay === 'done'", timeout=60)
        self.settled(b)
        record = "suiteModule.FS.readFile('/record.txt', {encoding: 'utf8'})"
        self.assertEqual(b.evaluate(record), a.evaluate(record))
        folder = self.native_folder()
        with open(os.path.join(folder, "rec.keys"), "w") as f:
            f.write(a.evaluate(record))
        native = runs.native("tarnhollow", ["--display=headless", "--keys=rec.keys",
                                            "--screenshot=rec.png"], cwd=folder)
        self.assertEqual(native.returncode, 0, native.stderr)
        want = pages.png_pixels(os.path.join(folder, "rec.png"))
        self.same_picture(played, want)
        self.same_picture(b.canvas_pixels(), played)
        self.assertEqual(b.evaluate(record), a.evaluate(record))
        self.assertIn("the keys are yours", b.evaluate(
            "document.getElementById('message').textContent"))
        # The keyboard is the player's from there.
        self.play(b, "H")
        self.assertTrue(b.evaluate(record).endswith(" H"), b.evaluate(record))


if __name__ == "__main__":
    unittest.main()
