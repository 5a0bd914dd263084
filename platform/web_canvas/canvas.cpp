#include "platform/web_canvas/canvas.h"

#include <emscripten.h>

#include <vector>

namespace web_canvas {

namespace {

// The JavaScript below is the page's side; clang-format would take it for
// C++ and break it.
// clang-format off
// Key presses wait in a queue until the program asks for them; a program
// waiting for one sleeps on a promise the next key press keeps.
EM_JS(void, canvas_listen, (), {
  Module.suiteEvents = [];
  Module.suiteWake = null;
  Module.suiteKeyDown = (e) => {
    if (e.altKey && e.key === 'Enter') {
      e.preventDefault();
      if (!e.repeat) {
        const box = Module['canvas'].parentElement || Module['canvas'];
        if (document.fullscreenElement) document.exitFullscreen();
        else if (box.requestFullscreen) box.requestFullscreen();
      }
      return;
    }
    // Ctrl+Break comes as "Cancel" from most browsers, as Ctrl+"Pause"
    // from some.
    const ctrlC = e.key === 'Cancel' ||
                  (e.ctrlKey && (e.key === 'c' || e.key === 'C' || e.key === 'Pause'));
    if (e.metaKey || (e.ctrlKey && !e.altKey && !ctrlC)) return;
    // Tab moves between the page's controls; the function keys but F1 (the
    // program's key list) are the browser's: F5 reloads, F11 is full
    // screen, F12 its tools.
    if (e.key === 'Tab' || /^F([2-9]|1[0-9]|2[0-4])$/.test(e.key)) return;
    e.preventDefault();
    const chars = Array.from(e.key);
    Module.suiteEvents.push({
      name : e.key,
      character : chars.length === 1 ? e.key.codePointAt(0) : 0,
      flags : (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.metaKey ? 4 : 0)
    });
    if (Module.suiteWake) Module.suiteWake();
  };
  Module.suiteFocus = () => Module['canvas'].focus();
  const canvas = Module['canvas'];
  canvas.addEventListener('keydown', Module.suiteKeyDown);
  canvas.addEventListener('mousedown', Module.suiteFocus);
  canvas.focus();
});

EM_JS(void, canvas_unlisten, (), {
  Module['canvas'].removeEventListener('keydown', Module.suiteKeyDown);
  Module['canvas'].removeEventListener('mousedown', Module.suiteFocus);
  Module.suiteWake = null;
});

// The next key press: its name into `name`, its modifiers into `flags`;
// returns its character, 0 for none, or -1 when the queue is empty.
EM_JS(int, canvas_next_event, (char* name, int size, int* flags), {
  const e = Module.suiteEvents.shift();
  if (!e) return -1;
  stringToUTF8(e.name, name, size);
  HEAP32[flags >> 2] = e.flags;
  return e.character;
});

EM_ASYNC_JS(void, canvas_wait, (double ms), {
  // The page may bring things up to date before a key reaches the program
  // (the game's saves folder, from the browser's storage).
  const ready = async () => {
    if (Module.suiteEvents.length && Module.suiteBeforeInput) await Module.suiteBeforeInput();
  };
  if (Module.suiteEvents.length) return ready();
  // Whether the program sleeps until a key, for whoever looks at the page.
  Module.suiteWaiting = ms < 0;
  await new Promise((resolve) => {
    let timer = null;
    Module.suiteWake = () => {
      Module.suiteWake = null;
      Module.suiteWaiting = false;
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    if (ms >= 0) timer = setTimeout(Module.suiteWake, ms);
  });
  await ready();
});

// A message to itself comes back at once, without the minimum delay that
// nested timers get, so a busy program gives up almost nothing. In a tab
// nobody sees, the program sleeps instead (until the tab is shown, or a
// quarter of a second, which the browser may stretch): nothing is painted
// there, and a busy program would take a whole core for nobody.
EM_ASYNC_JS(void, canvas_yield, (), {
  await new Promise((resolve) => {
    if (document.hidden) {
      const shown = () => {
        document.removeEventListener('visibilitychange', shown);
        clearTimeout(timer);
        resolve();
      };
      const timer = setTimeout(shown, 250);
      document.addEventListener('visibilitychange', shown);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  // Keys that came in the turn wait for the page as a woken wait's do.
  if (Module.suiteEvents.length && Module.suiteBeforeInput) await Module.suiteBeforeInput();
});

// Sleeps until the browser's next animation frame (at most a second: a tab
// hidden meanwhile has none).
EM_ASYNC_JS(void, canvas_await_frame, (), {
  await new Promise((resolve) => {
    const timer = setTimeout(resolve, document.hidden ? 250 : 1000);
    requestAnimationFrame(() => {
      clearTimeout(timer);
      resolve();
    });
  });
});

// The rows to show are noted, and put on the canvas at the browser's next
// animation frame, all that changed since in one: never more than one
// paint a frame, however often the program presents, and none in a tab
// nobody sees (it has no animation frames).
EM_JS(void, canvas_paint, (const uint8_t* rgba, int width, int height, int first, int end), {
  const due = Module.suitePaintDue;
  if (due && due.width === width && due.height === height) {
    due.rgba = rgba;
    due.first = Math.min(due.first, first);
    due.end = Math.max(due.end, end);
  } else {
    Module.suitePaintDue = {rgba : rgba, width : width, height : height, first : first, end : end};
  }
  if (Module.suiteFrameAsked) return;
  Module.suiteFrameAsked = true;
  requestAnimationFrame(() => {
    Module.suiteFrameAsked = false;
    const p = Module.suitePaintDue;
    Module.suitePaintDue = null;
    if (!p) return;
    const canvas = Module['canvas'];
    if (canvas.width !== p.width || canvas.height !== p.height) {
      canvas.width = p.width;
      canvas.height = p.height;
    }
    if (!Module.suiteContext || Module.suiteContext.canvas !== canvas)
      Module.suiteContext = canvas.getContext('2d');
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, p.rgba, p.width * p.height * 4);
    Module.suiteContext.putImageData(new ImageData(pixels, p.width, p.height), 0, 0, 0, p.first,
                                     p.width, p.end - p.first);
    // Whoever measures the start is told of the frame that shows a picture.
    if (Module.suitePainted) Module.suitePainted();
  });
});

EM_JS(int, canvas_available, (), {
  return (typeof document !== 'undefined' && Module['canvas']) ? 1 : 0;
});

// clang-format on

}  // namespace

bool available() {
  return canvas_available() != 0;
}

void listen() {
  canvas_listen();
}

void unlisten() {
  canvas_unlisten();
}

std::optional<KeyPress> nextKeyPress() {
  char name[64];
  int flags = 0;
  const int character = canvas_next_event(name, sizeof name, &flags);
  if (character < 0) return std::nullopt;
  return KeyPress{name, static_cast<char32_t>(character), (flags & 1) != 0, (flags & 2) != 0,
                  (flags & 4) != 0};
}

void waitForKeyPress(std::optional<double> milliseconds) {
  canvas_wait(milliseconds ? *milliseconds : -1.0);
}

void yieldToBrowser() {
  canvas_yield();
}

void awaitAnimationFrame() {
  canvas_await_frame();
}

void paint(const uint32_t* pixels, int width, int height, int first, int end) {
  // The picture the next animation frame puts on the canvas: it outlives
  // whoever painted it.
  static std::vector<uint8_t> rgba;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = static_cast<size_t>(first) * width; i < static_cast<size_t>(end) * width; ++i) {
    const uint32_t p = pixels[i];
    rgba[i * 4] = static_cast<uint8_t>(p >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    rgba[i * 4 + 3] = 255;
  }
  canvas_paint(rgba.data(), width, height, first, end);
}

}  // namespace web_canvas
