"""Each program's share of a core in a visible tab and in a hidden one (the
renderer's task time, from the DevTools metrics) against its native window
under the X server of DISPLAY (utime + stime from /proc), medians of
interleaved turns.
    xvfb-run -a -s "-screen 0 1280x800x24" /usr/bin/python3 bench/page_cpu.py SITE NATIVE_BUILD
for example build/web/site and build/default."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import devtools  # noqa: E402
import runs  # noqa: E402

SITE, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
PROGRAMS = ["tarnhollow"] + runs.EFFECTS + ["glarebloom", "winglow"]
SECONDS = 3


def native_share(program):
    args = [os.path.join(BUILD, runs.NATIVE_PATHS[program])]
    args += ["--window"] if program == "winglow" else ["--display=window"]
    if program == "tarnhollow":
        args.append("--seed=7")
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)

    def ticks():
        fields = open("/proc/%d/stat" % process.pid).read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    t0, w0 = ticks(), time.monotonic()
    time.sleep(SECONDS)
    t1, w1 = ticks(), time.monotonic()
    process.kill()
    process.wait()
    return (t1 - t0) / os.sysconf("SC_CLK_TCK") / (w1 - w0)


def page_share(tab):
    s0, w0 = tab.script_seconds(), time.monotonic()
    time.sleep(SECONDS)
    return (tab.script_seconds() - s0) / (time.monotonic() - w0)


def main():
    browser = devtools.Browser(SITE)
    found = {program: [] for program in PROGRAMS}
    try:
        tab = browser.tab
        for _ in range(3):
            for program in PROGRAMS:
                tab.bring_to_front()
                tab.open("?program=" + program + ("&seed=7" if program == "tarnhollow" else ""))
                tab.wait_for("document.body.dataset.state === 'running'")
                time.sleep(1)
                shown = page_share(tab)
                tab.hide()
                time.sleep(1)
                hidden = page_share(tab)
                tab.show()
                found[program].append((shown, hidden, native_share(program)))
    finally:
        browser.close()
    print("%-10s %8s %8s %8s %13s %13s" % ("program", "visible", "hidden", "native",
                                            "visible/nat.", "hidden/nat."))
    for program, turns in found.items():
        shown, hidden, native = (statistics.median(t[i] for t in turns) for i in range(3))
        ratio = (lambda x: "%.2f" % (x / native)) if native > 0.005 else (lambda x: "n/a")
        print("%-10s %8.3f %8.3f %8.3f %13s %13s" % (program, shown, hidden, native,
                                                      ratio(shown), ratio(hidden)))


if __name__ == "__main__":
    main()
