"""How soon the page shows a program's first picture (the animation frame
that puts it on the canvas, not the page around it), cold (an empty cache)
and warm: against a plain static page from the same server, and against a
page that only fetches and compiles the same module, the least any page
must do before the module's picture can show. Medians of interleaved turns,
each page loaded from an empty one. The figures are printed; the checks
hold the start to its form: the module is fetched once, while the page
parses, and its picture follows soon after it is compiled."""

import statistics
import unittest

import devtools
import pages

TURNS = 7
PROGRAMS = {"tarnhollow": "tarnhollow", "snowcells": "effects", "glarebloom": "glarebloom",
            "winglow": "winglow"}
# At most this many times the plain page, and the page that compiles the
# module. A start that waits for the page to be parsed before it fetches
# the module, or for the storage, or a frame more, goes past them.
LIMIT_PLAIN = 4.5
LIMIT_COMPILE = 3.0


class Start(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser(pages.SITE)
        cls.browser.page("Network.enable")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def load(self, path, done, cold):
        tab = self.browser.tab
        # Each load starts from an empty page: leaving a program that runs
        # (an effect, a flare) takes time of its own, which would count for
        # whatever is loaded next.
        tab.page("Page.navigate", url="about:blank")
        tab.wait_for("location.href === 'about:blank' && document.readyState === 'complete'")
        if cold:
            self.browser.page("Network.clearBrowserCache")
        tab.page("Page.navigate", url=tab.origin + path)
        tab.wait_for("!!document.body && /^[0-9.]+$/.test(document.body.dataset.%s)" % done)
        return float(tab.evaluate("document.body.dataset." + done))

    def first_picture(self, program, module):
        tab = self.browser.tab
        took = self.load("index.html?program=" + program, "firstPicture", self.cold)
        # The module's requests: one each, the module's while the page was
        # still parsing.
        fetched = tab.evaluate("""(() => {
            const parsed = performance.getEntriesByType('navigation')[0].domInteractive;
            return ['%s.js', '%s.wasm'].map((file) => {
              const got = performance.getEntriesByType('resource')
                .filter((entry) => entry.name.endsWith('/' + file));
              return [got.length, got.length > 0 && got[0].startTime < parsed];
            });
        })()""" % (module, module))
        self.assertEqual(fetched, [[1, True], [1, True]], program)
        return took

    def test_the_first_picture_comes_soon(self):
        for self.cold in (True, False):
            ratios = {program: ([], [], []) for program in PROGRAMS}
            for _ in range(TURNS):
                for program, module in PROGRAMS.items():
                    plain = self.load("plain.html", "painted", self.cold)
                    compiled = self.load("compile.html?module=" + module, "painted", self.cold)
                    took = self.first_picture(program, module)
                    ratios[program][0].append(took / plain)
                    ratios[program][1].append(took / compiled)
                    ratios[program][2].append(compiled / plain)
            found = {program: tuple(statistics.median(r) for r in turns)
                     for program, turns in ratios.items()}
            print("\nfirst picture, %s, against the plain page / against the compiling page "
                  "(the compiling page against the plain one): %s" % (
                      "cold" if self.cold else "warm",
                      ", ".join("%s %.2f / %.2f (%.2f)" % (p, a, b, c)
                                for p, (a, b, c) in found.items())))
            for program, (plain, compiled, _) in found.items():
                with self.subTest(program=program, cold=self.cold):
                    self.assertLessEqual(plain, LIMIT_PLAIN)
                    self.assertLessEqual(compiled, LIMIT_COMPILE)


if __name__ == "__main__":
    unittest.main()
