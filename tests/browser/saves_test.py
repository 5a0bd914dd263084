"""Saved games in the page when several tabs play at once, and the page's
list of saves: each tab's save reaches the browser's storage whole and on
its own, a load reads the storage as it is at that moment, and a file
brought in is checked by the game's own parser first."""

import base64
import os
import unittest

import pages
from pages import load_of, save_as


class Tabs(pages.BrowserCase):
    def setUp(self):
        # Each test starts from empty storage, and from the start list.
        self.browser.open("")
        self.browser.evaluate("""new Promise((resolve) => {
            const request = indexedDB.deleteDatabase('/saves');
            request.onsuccess = request.onerror = request.onblocked = () => resolve(true);
        })""")
        self.tabs = [self.browser.tab]

    def tab(self):
        tab = self.browser.new_tab()
        self.tabs.append(tab)
        self.addCleanup(lambda: self.browser.call("Target.closeTarget", targetId=tab.target))
        return tab

    def native_saves(self, runs_in_order):
        """The native game's folder after the runs (seed, keys) in order."""
        folder = self.native_folder()
        for seed, keys in runs_in_order:
            self.native_run(folder, seed, keys, "run")
        saves = {}
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), "rb") as f:
                saves[name] = f.read()
        return folder, saves

    def test_two_tabs_saving_different_names_keep_both(self):
        a, b = self.browser.tab, self.tab()
        # Both tabs start before either saves: each read the empty folder.
        self.open_game(a, 7)
        self.open_game(b, 7)
        self.play(a, save_as("alpha"))
        self.play(b, save_as("beta", ""))
        folder, want = self.native_saves([(7, save_as("alpha")),
                                          (7, save_as("beta", ""))])
        self.assertEqual(sorted(want), ["alpha.sav", "beta.sav"])
        self.assertEqual(self.stored(a), want)
        # A new tab loads each, seeing what the native game sees.
        for name in ("alpha", "beta"):
            with self.subTest(load=name):
                c = self.tab()
                self.open_game(c, 7)
                self.same_picture(self.play(c, load_of(name)),
                                  self.native_run(folder, 7, load_of(name), name))
        self.assertEqual(self.stored(a), {})

    def test_the_same_name_in_two_tabs_leaves_the_later_save_whole(self):
        a, b = self.browser.tab, self.tab()
        self.open_game(a, 7)
        self.open_game(b, 7)
        self.play(a, save_as("same"))
        self.play(b, save_as("same", ""))
        _, earlier = self.native_saves([(7, save_as("same"))])
        folder, later = self.native_saves([(7, save_as("same", ""))])
        self.assertNotEqual(earlier, later)
        self.assertEqual(self.stored(a), later)
        c = self.tab()
        self.open_game(c, 7)
        self.same_picture(self.play(c, load_of("same")),
                          self.native_run(folder, 7, load_of("same"), "same"))

    def test_a_tab_loads_what_another_saved_after_it_started(self):
        # Three tabs open at once: A and B save, C (started first of all)
        # loads A's save, and B's stays.
        c, a, b = self.browser.tab, self.tab(), self.tab()
        for tab in (c, a, b):
            self.open_game(tab, 7)
        self.play(c, pages.runs.GAME_START)
        self.play(a, save_as("alpha"))
        self.play(b, save_as("beta", ""))
        folder, want = self.native_saves([(7, save_as("alpha")), (7, save_as("beta", ""))])
        self.same_picture(self.play(c, "Lalpha{Enter}"),
                          self.native_run(folder, 7, load_of("alpha"), "alpha"))
        self.assertEqual(self.stored(a), {"beta.sav": want["beta.sav"]})
        # The save C took away is gone for the other tabs too.
        self.open_game(a, 7)
        self.same_picture(self.play(a, load_of("alpha")),
                          self.native_run(folder, 7, load_of("alpha"), "gone"))

    def test_two_tabs_loading_one_save_at_once_resume_it_once(self):
        a, b, c = self.browser.tab, self.tab(), self.tab()
        self.open_game(a, 7)
        self.play(a, save_as("alpha"))
        folder, _ = self.native_saves([(7, save_as("alpha"))])
        loaded = self.native_run(folder, 7, load_of("alpha"), "alpha")
        gone = self.native_run(folder, 7, load_of("alpha"), "gone")
        for tab in (b, c):
            self.open_game(tab, 7)
            self.play(tab, pages.runs.GAME_START + "Lalpha")
        # C has looked at the storage for its Enter and found the save; it
        # is held there while B loads the same save whole.
        c.evaluate("""(() => {
            const module = window.suiteModule, look = module.suiteBeforeInput;
            const held = new Promise((resolve) => { window.letGo = resolve; });
            module.suiteBeforeInput = () => look().then(() => {
              window.looked = true;
              return held;
            });
            return true;
        })()""")
        c.bring_to_front()
        c.type("{Enter}")
        c.wait_for("window.looked === true")
        self.same_picture(self.play(b, "{Enter}"), loaded)
        c.bring_to_front()
        c.evaluate("window.letGo(), true")
        self.same_picture(self.play(c, ""), gone)
        self.assertEqual(self.stored(a), {})

    # The list of saves in the page.

    def saves_listed(self, tab):
        tab.wait_for("!!document.getElementById('saves').dataset.saves || "
                     "document.querySelector('#saves li') !== null")
        return tab.evaluate("document.getElementById('saves').dataset.saves")

    def test_the_list_names_the_saves_and_downloads_them(self):
        a = self.browser.tab
        self.open_game(a, 7)
        self.play(a, save_as("alpha"))
        self.open_game(a, 7)
        self.play(a, save_as("beta", ""))
        _, want = self.native_saves([(7, save_as("alpha")), (7, save_as("beta", ""))])
        a.open("")
        a.wait_for("document.getElementById('saves').dataset.saves === 'alpha.sav beta.sav'")
        names = a.evaluate("Array.from(document.querySelectorAll('#saves .save'), "
                           "s => s.textContent)")
        self.assertEqual(names, ["alpha", "beta"])
        # The download's file: its name and its bytes, as the native game wrote them.
        got = a.evaluate("""new Promise((resolve) => {
            HTMLAnchorElement.prototype.click = async function () {
              const bytes = new Uint8Array(await (await fetch(this.href)).arrayBuffer());
              resolve([this.download, btoa(String.fromCharCode(...bytes))]);
            };
            document.querySelectorAll('#saves li button')[1].click();
        })""")
        self.assertEqual(got[0], "beta.sav")
        self.assertEqual(base64.b64decode(got[1]), want["beta.sav"])

    def bring_in(self, tab, path):
        """Chooses a file for the page's "bring in" field; returns what the page says."""
        tab.evaluate("document.querySelector('#saves .said').textContent = ''")
        node = tab.page("DOM.getDocument")["root"]["nodeId"]
        field = tab.page("DOM.querySelector", nodeId=node,
                         selector="#saves input[type=file]")["nodeId"]
        tab.page("DOM.setFileInputFiles", files=[path], nodeId=field)
        tab.wait_for("document.querySelector('#saves .said').textContent !== ''")
        return tab.evaluate("document.querySelector('#saves .said').textContent")

    def test_a_file_brought_in_is_checked_then_loads(self):
        a = self.browser.tab
        folder, want = self.native_saves([(7, save_as("hero"))])
        good = want["hero.sav"]
        files = self.native_folder()

        def file(name, data):
            path = os.path.join(files, name)
            with open(path, "wb") as f:
                f.write(data)
            return path

        a.open("")
        # Damaged files, and names the game cannot type: refused, nothing stored.
        for name, data, why in (
                ("cut.sav", good[:len(good) // 2], "is not a saved game the game can load"),
                ("noise.sav", b"\x00\xff" * 100, "is not a saved game the game can load"),
                ("empty.sav", b"", "is not a saved game the game can load"),
                ("my hero.sav", good, "cannot be a saved game's name"),
                ("toolongname.sav", good, "cannot be a saved game's name")):
            with self.subTest(file=name):
                said = self.bring_in(a, file(name, data))
                self.assertIn(why, said)
                self.assertEqual(self.stored(a), {})
        # A good one is kept under its name, in the game's lower case.
        self.assertIn("is here now", self.bring_in(a, file("Brought.SAV", good)))
        self.assertEqual(self.stored(a), {"brought.sav": good})
        a.wait_for("document.getElementById('saves').dataset.saves === 'brought.sav'")
        # One of a name already here waits for the player's choice.
        said = self.bring_in(a, file("brought.sav", want["hero.sav"]))
        self.assertIn("is here already", said)
        a.evaluate("document.querySelector('#saves .said button:last-child').click()")
        self.assertEqual(a.evaluate("document.querySelector('#saves .said').textContent"),
                         "Nothing was changed.")
        self.open_game(a, 7)
        self.same_picture(self.play(a, load_of("brought")),
                          self.native_run(folder, 7, load_of("hero"), "hero"))


if __name__ == "__main__":
    unittest.main()
