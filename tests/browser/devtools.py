"""A small client of the DevTools protocol: one headless Chromium with a
fresh profile, one page, and the site served on 127.0.0.1."""

import asyncio
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import websockets

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
import serve_site  # noqa: E402  (the server scripts/web runs)

CHROMIUM = os.environ.get("SUITE_CHROMIUM", "/usr/bin/chromium")

# Keys by their names in key scripts: the event's key, code and key code.
NAMED_KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Esc": ("Escape", "Escape", 27, ""),
    "Backspace": ("Backspace", "Backspace", 8, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "Space": (" ", "Space", 32, " "),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "F1": ("F1", "F1", 112, ""),
    # Ctrl+Break, as most browsers report it, and as some do.
    "Cancel": ("Cancel", "Pause", 3, ""),
    "Pause": ("Pause", "Pause", 19, ""),
}


# Pages the server holds beside the site, to time the site's start against.
# Each notes the time of the animation frame that shows it: a plain static
# page, and one that does the least any page must do before a program's
# picture can show (fetch and compile the module named in its query).
TIMING_PAGES = {
    "/plain.html": (
        b'<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">'
        b'<title>A plain page</title></head><body><p>A plain page.</p><script>'
        b'requestAnimationFrame(() => { document.body.dataset.painted = performance.now(); });'
        b'</script></body></html>'),
    "/compile.html": (
        b'<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">'
        b'<title>A module compiled</title><script>'
        b'const name = new URLSearchParams(location.search).get("module");'
        b'WebAssembly.compileStreaming(fetch(name + ".wasm")).then(() => requestAnimationFrame('
        b'() => { document.body.dataset.painted = performance.now(); }));'
        b'</script></head><body><p>A module compiled.</p></body></html>'),
}


class QuietHandler(serve_site.Handler):
    def do_GET(self):
        page = TIMING_PAGES.get(urllib.parse.urlsplit(self.path).path)
        if page is None:
            super().do_GET()
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)


def serve(site):
    """The site on a free port of 127.0.0.1, in a thread of this process,
    served as scripts/web serves it."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    def __init__(self, site, flags=()):
        """`flags`: more of chromium's command line."""
        self.server = serve(site)
        self.origin = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.profile = tempfile.mkdtemp(prefix="suite-chromium-")
        args = [CHROMIUM, "--headless=new", "--disable-gpu", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--no-default-browser-check", "--remote-debugging-port=0",
                "--user-data-dir=" + self.profile, "--window-size=1024,768"] + list(flags) + ["about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        address = None
        deadline = time.monotonic() + 60
        while address is None and time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                address = found.group(1)
        if address is None:
            self.close()
            raise RuntimeError("chromium did not start")
        # Chromium goes on writing to stderr; keep reading so it never blocks.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)
        self.next_id = 0
        self.pending = {}
        self.socket = self.run(self.connect(address))
        self.reader = self.loop.create_task(self.read())
        self.tabs = []
        self.tab = self.new_tab()

    def new_tab(self, **emulation):
        """Another page of the same browser (and profile), with its own
        session; `emulation` as for Tab.emulate."""
        tab = Tab(self)
        self.tabs.append(tab)
        if emulation:
            tab.emulate(**emulation)
        return tab

    def __getattr__(self, name):
        # What a test asks of the browser it asks of the first page.
        if name in ("tab", "tabs") or name.startswith("_"):
            raise AttributeError(name)
        return getattr(self.tab, name)

    def run(self, coroutine):
        return self.loop.run_until_complete(coroutine)

    @staticmethod
    async def connect(address):
        return await websockets.connect(address, max_size=None)

    async def read(self):
        async for text in self.socket:
            message = json.loads(text)
            if "method" in message:
                self.event(message)
                continue
            future = self.pending.pop(message.get("id"), None)
            if future is not None and not future.done():
                future.set_result(message)

    def event(self, message):
        """Dialogs the page opens are written down; the question before
        leaving a page ("beforeunload") is answered "leave" unless the tab
        wants to answer itself."""
        if message["method"] == "Network.responseReceived":
            for tab in self.tabs:
                if tab.session == message.get("sessionId"):
                    response = message["params"]["response"]
                    tab.responses.append((response["url"], response["status"]))
            return
        if message["method"] in ("Runtime.exceptionThrown", "Log.entryAdded"):
            for tab in self.tabs:
                if tab.session == message.get("sessionId"):
                    params = message["params"]
                    if message["method"] == "Runtime.exceptionThrown":
                        tab.stacks.append(params["exceptionDetails"].get("stackTrace"))
                        tab.errors.append(params["exceptionDetails"].get("exception", {})
                                          .get("description") or params["exceptionDetails"]["text"])
                    elif params["entry"]["level"] == "error":
                        tab.errors.append(params["entry"]["text"] + " " +
                                          params["entry"].get("url", ""))
            return
        if message["method"] != "Page.javascriptDialogOpening":
            return
        for tab in self.tabs:
            if tab.session == message.get("sessionId"):
                tab.dialogs.append(message["params"])
                if not tab.hold_dialogs:
                    self.loop.create_task(self.send("Page.handleJavaScriptDialog",
                                                    {"accept": True}, tab.session))

    async def send(self, method, params, session):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        future = self.loop.create_future()
        self.pending[self.next_id] = future
        await self.socket.send(json.dumps(message))
        reply = await asyncio.wait_for(future, 60)
        if "error" in reply:
            raise RuntimeError("%s: %s" % (method, reply["error"]))
        return reply["result"]

    def call(self, method, session=None, **params):
        return self.run(self.send(method, params, session))

    def close(self):
        if getattr(self, "loop", None) is not None:
            try:
                self.call("Browser.close")
            except Exception:
                pass
            self.reader.cancel()
            try:
                self.run(self.socket.close())
            except Exception:
                pass
            self.loop.close()
            self.loop = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Tab:
    """One page of the browser."""

    def __init__(self, browser):
        self.browser = browser
        self.dialogs = []
        self.hold_dialogs = False
        # Uncaught exceptions and the browser's own errors (a missing file).
        self.errors = []
        self.stacks = []
        # The address and status of each answer the page had, once the
        # Network domain is enabled.
        self.responses = []
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.target = target
        self.session = browser.call("Target.attachToTarget", targetId=target,
                                    flatten=True)["sessionId"]
        self.origin = browser.origin
        self.page("Page.enable")
        self.page("Runtime.enable")
        self.page("Performance.enable")
        self.page("Log.enable")

    def emulate(self, width, height, touch=False, scale=1):
        """A screen of this size (CSS pixels), optionally a touch phone."""
        self.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=touch)
        self.page("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)

    def bring_to_front(self):
        self.page("Page.bringToFront")

    def click(self, selector):
        """A mouse click at the middle of the element, as a person clicks."""
        box = self.evaluate("(() => { const r = document.querySelector(%s)"
                            ".getBoundingClientRect(); return [r.x + r.width / 2, "
                            "r.y + r.height / 2]; })()" % json.dumps(selector))
        for kind in ("mousePressed", "mouseReleased"):
            self.page("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left",
                      clickCount=1)

    def screenshot(self, selector):
        """The element as shown on the screen: width, height and RGBA bytes
        (a PNG of the page's own pixels, decoded by the caller's decoder)."""
        box = self.evaluate("(() => { const r = document.querySelector(%s)"
                            ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()"
                            % json.dumps(selector))
        shot = self.page("Page.captureScreenshot", format="png",
                         clip={"x": box[0], "y": box[1], "width": box[2], "height": box[3],
                               "scale": 1})
        return base64.b64decode(shot["data"])

    def page(self, method, **params):
        return self.browser.call(method, session=self.session, **params)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited)."""
        result = self.page("Runtime.evaluate", expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.05)
        raise AssertionError("still not true after %ss: %s" % (timeout, expression))

    def open(self, query):
        self.page("Page.navigate", url=self.origin + "index.html" + query)
        self.wait_for("document.readyState === 'complete' && location.search === %s && "
                      "!!document.body && !!document.body.dataset.state" % json.dumps(query))

    @staticmethod
    def key_event(key, ctrl=False):
        """The DevTools key event of a key by its key script name."""
        if key in NAMED_KEYS:
            name, code, key_code, text = NAMED_KEYS[key]
        else:
            name, text = key, key
            code = "Key" + key.upper() if key.isalpha() and key.isascii() else ""
            key_code = ord(key.upper()) if key.isascii() else 0
        event = {"key": name, "code": code, "windowsVirtualKeyCode": key_code,
                 "modifiers": 2 if ctrl else 0}
        if text and not ctrl:
            event["text"] = text
        return event

    def press(self, key, ctrl=False):
        event = self.key_event(key, ctrl)
        self.page("Input.dispatchKeyEvent", type="keyDown", **event)
        self.page("Input.dispatchKeyEvent", type="keyUp", **event)

    @staticmethod
    def keys_of(script):
        """The key names of a key script's text ({Enter}, {Right}, ...)."""
        return [token[1:-1] if len(token) > 2 and token[0] == "{" else token
                for token in re.findall(r"\{[A-Za-z0-9]+\}|.", script, re.S)]

    def type(self, script, gap=0):
        """Presses the keys of a key script's text, `gap` seconds apart."""
        for key in self.keys_of(script):
            self.press(key)
            if gap:
                time.sleep(gap)

    def type_at_once(self, script):
        """The keys of a key script's text, all sent before the browser
        answers for the first: as fast as a browser can take keys."""
        events = []
        for key in self.keys_of(script):
            event = self.key_event(key)
            events += [dict(event, type="keyDown"), dict(event, type="keyUp")]

        async def send_all():
            await asyncio.gather(*[self.browser.send("Input.dispatchKeyEvent", event,
                                                     self.session) for event in events])
        self.browser.run(send_all())

    def slow_down(self, rate):
        """The page's processor `rate` times slower (1: as it is)."""
        self.page("Emulation.setCPUThrottlingRate", rate=rate)

    def canvas_pixels(self):
        """The canvas as RGBA bytes, with its width and height."""
        found = self.evaluate("""(() => {
            const c = document.getElementById('canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 32768)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
            return [c.width, c.height, btoa(s)];
        })()""")
        return found[0], found[1], base64.b64decode(found[2])

    def png_pixels(self, path):
        """A PNG file decoded by the browser, as RGBA bytes with its size."""
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        found = self.evaluate("""(async () => {
            const image = new Image();
            image.src = 'data:image/png;base64,%s';
            await image.decode();
            const c = document.createElement('canvas');
            c.width = image.width;
            c.height = image.height;
            const g = c.getContext('2d');
            g.drawImage(image, 0, 0);
            const d = g.getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 32768)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
            return [c.width, c.height, btoa(s)];
        })()""" % data)
        return found[0], found[1], base64.b64decode(found[2])

    def hide(self):
        """Puts another tab in front of the page, which is then hidden."""
        self.cover = self.browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.browser.call("Target.activateTarget", targetId=self.cover)

    def show(self):
        """Brings the page to the front again."""
        self.browser.call("Target.activateTarget", targetId=self.target)
        self.browser.call("Target.closeTarget", targetId=self.cover)

    def script_seconds(self):
        """The page's time spent running script and tasks so far."""
        metrics = {m["name"]: m["value"] for m in self.page("Performance.getMetrics")["metrics"]}
        return metrics["TaskDuration"]
