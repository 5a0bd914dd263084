"""Each program's share of a core in a visible page (the renderer's task
time, from the DevTools metrics) against its native window under the X
server of DISPLAY (utime + stime from /proc), medians of interleaved turns.
    xvfb-run -a -s "-screen 0 1280x800x24" /usr/bin/python3 bench/page_cpu.py SITE NATIVE_BUILD
for example build/web/site and build/default."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import devtools  # noqa: E402

SITE, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
NATIVE = {'snowcells': 'effects/snowcells', 'cinderpit': 'effects/cinderpit', 'glarebloom': 'flare/glarebloom',
          'winglow': 'winglow/winglow', 'tarnhollow': 'game/tarnhollow'}
SECONDS = 3
def native_share(prog):
    args = [os.path.join(BUILD, NATIVE[prog])]
    args += ['--window'] if prog == 'winglow' else ['--display=window']
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ))
    time.sleep(1)
    def ticks():
        f = open('/proc/%d/stat' % p.pid).read().rsplit(')', 1)[1].split()
        return int(f[11]) + int(f[12])
    t0, w0 = ticks(), time.monotonic()
    time.sleep(SECONDS)
    t1, w1 = ticks(), time.monotonic()
    p.kill(); p.wait()
    return (t1 - t0) / os.sysconf('SC_CLK_TCK') / (w1 - w0)
b = devtools.Browser(SITE)
res = {}
try:
    t = b.tab
    for turn in range(3):
        for prog in NATIVE:
            t.open('?program=' + prog + ('&seed=7' if prog == 'tarnhollow' else ''))
            t.wait_for("document.body.dataset.state === 'running'")
            time.sleep(1)
            s0, w0 = t.script_seconds(), time.monotonic()
            time.sleep(SECONDS)
            page = (t.script_seconds() - s0) / (time.monotonic() - w0)
            nat = native_share(prog)
            res.setdefault(prog, []).append((page, nat))
finally:
    b.close()
for prog, v in res.items():
    page = statistics.median(x[0] for x in v); nat = statistics.median(x[1] for x in v)
    print("%-10s page %.3f core, native window %.3f core, ratio %s" % (prog, page, nat, ("%.2f" % (page / nat)) if nat > 0.005 else "n/a"))
