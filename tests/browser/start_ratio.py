"""How soon the page shows a program's first picture, against a plain
static page from the same server: the median of interleaved turns, with an
empty cache (cold) and a full one (warm), each page loaded from an empty
one. Both note the time of the animation frame that shows them (the
program's picture, not the page around it). A measurement, not one of the
tests: the page does not yet start within LIMIT times the plain page (its
first frame comes before the picture is ready, which then waits a frame):
    SUITE_WEB_BUILD=build/web /usr/bin/python3 tests/browser/start_ratio.py"""

import statistics
import unittest

import devtools
import pages

TURNS = 5
# At most this many times the plain page's first paint.
LIMIT = 1.5


class Start(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = devtools.Browser(pages.SITE)
        cls.browser.page("Network.enable")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def blank(self):
        # Each load starts from an empty page: leaving a program that runs
        # (an effect, a flare) takes time of its own, which would count for
        # whatever is loaded next.
        tab = self.browser.tab
        tab.page("Page.navigate", url="about:blank")
        tab.wait_for("location.href === 'about:blank' && document.readyState === 'complete'")

    def plain(self):
        tab = self.browser.tab
        self.blank()
        tab.page("Page.navigate", url=tab.origin + "plain.html")
        tab.wait_for("!!document.body && !!document.body.dataset.painted")
        return float(tab.evaluate("document.body.dataset.painted"))

    def first_picture(self, program):
        tab = self.browser.tab
        self.blank()
        tab.page("Page.navigate", url=tab.origin + "index.html?program=" + program)
        tab.wait_for("!!document.body && /^[0-9.]+$/.test(document.body.dataset.firstPicture)")
        return float(tab.evaluate("document.body.dataset.firstPicture"))

    def ratios(self, programs, cold):
        found = {program: [] for program in programs}
        for _ in range(TURNS):
            for program in programs:
                if cold:
                    self.browser.page("Network.clearBrowserCache")
                base = self.plain()
                if cold:
                    self.browser.page("Network.clearBrowserCache")
                found[program].append(self.first_picture(program) / base)
        return {program: statistics.median(r) for program, r in found.items()}

    def test_the_first_picture(self):
        programs = ["tarnhollow", "snowcells", "glarebloom", "winglow"]
        for cold in (True, False):
            found = self.ratios(programs, cold)
            print("first picture / plain page, %s: %s" % (
                "cold" if cold else "warm",
                ", ".join("%s %.2f" % (p, r) for p, r in found.items())))
            print("over %.1f: %s" % (LIMIT, ", ".join(
                p for p, r in found.items() if r > LIMIT) or "none"))


if __name__ == "__main__":
    unittest.main()
