#!/usr/bin/python3
"""How often the page paints its canvas against the browser's animation
frames, in headless Chromium, for a site and, to compare in the same run,
another: each of the flares and an effect for a few seconds, the sites
taking turns, the median of each (paints per animation frame, and the
page's script time per second, the share of a core it takes).
    bench/page_paints.py SITE [OTHER_SITE]   (e.g. build/web/site)"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import devtools  # noqa: E402

COUNT = """(async () => {
    const proto = CanvasRenderingContext2D.prototype;
    const put = proto.putImageData;
    let paints = 0, frames = 0, counting = true;
    proto.putImageData = function (...args) { ++paints; return put.apply(this, args); };
    const tick = () => { if (counting) { ++frames; requestAnimationFrame(tick); } };
    requestAnimationFrame(tick);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    counting = false;
    proto.putImageData = put;
    return [paints, frames];
})()"""


def measure(browser, program):
    browser.open("?program=" + program)
    browser.wait_for("document.body.dataset.state === 'running'")
    time.sleep(0.5)
    before, start = browser.script_seconds(), time.monotonic()
    paints, frames = browser.evaluate(COUNT)
    share = (browser.script_seconds() - before) / (time.monotonic() - start)
    return paints / max(frames, 1), share


def main():
    sites = sys.argv[1:]
    if not sites:
        sys.exit(__doc__)
    browsers = [devtools.Browser(os.path.abspath(site)) for site in sites]
    try:
        for program in ("winglow", "glarebloom", "snowcells"):
            results = {site: [] for site in sites}
            for turn in range(3):
                order = list(zip(sites, browsers))
                for site, browser in order if turn % 2 == 0 else reversed(order):
                    results[site].append(measure(browser, program))
            for site in sites:
                per_frame = statistics.median(r[0] for r in results[site])
                share = statistics.median(r[1] for r in results[site])
                print("%s %s: %.2f paints per animation frame, %.2f of a core in the page"
                      % (site, program, per_frame, share))
    finally:
        for browser in browsers:
            browser.close()


if __name__ == "__main__":
    main()
