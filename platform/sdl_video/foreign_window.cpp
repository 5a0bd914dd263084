#include "platform/sdl_video/foreign_window.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sdl_video {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The X library that SDL opened is borrowed, not linked (see
// window_manager.cpp).
struct Xlib {
  void* handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  ~Xlib() {
    if (handle) dlclose(handle);
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;
  Xlib() = default;
  template <class F>
  F get(const char* name) const {
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
  }
};

bool onX(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

int ignoreError(Display*, XErrorEvent*) {
  return 0;
}

// The window to draw into, looked up through a connection of its own (SDL
// gives its connection out only for a window, and there is none yet): the
// root window for 0, else `id` where that window is there; 0 when it is
// not. A window that is not there is an error on the X connection, which
// the X library's own handler answers by ending the process: here it is
// caught instead, and said in words.
unsigned long findWindow(const Xlib& x, unsigned long id) {
  using Open = Display* (*)(const char*);
  using Close = int (*)(Display*);
  using Attributes = int (*)(Display*, Window, XWindowAttributes*);
  using Handler = int (*)(Display*, XErrorEvent*);
  using SetHandler = Handler (*)(Handler);
  using Sync = int (*)(Display*, Bool);
  const auto open = x.get<Open>("XOpenDisplay");
  const auto close = x.get<Close>("XCloseDisplay");
  const auto attributes = x.get<Attributes>("XGetWindowAttributes");
  const auto setHandler = x.get<SetHandler>("XSetErrorHandler");
  const auto sync = x.get<Sync>("XSync");
  if (!open || !close || !attributes || !setHandler || !sync) return 0;
  Display* display = open(nullptr);
  if (!display) return 0;
  unsigned long found = DefaultRootWindow(display);
  if (id != 0) {
    const Handler before = setHandler(ignoreError);
    XWindowAttributes seen{};
    found = attributes(display, id, &seen) != 0 ? id : 0;
    sync(display, False);
    setHandler(before);
  }
  close(display);
  return found;
}

}  // namespace
#endif

SDL_Window* adoptWindow(unsigned long id, std::string& error) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "x11") {
    error = "a screen saver's window is an X window, and SDL's video is not on X";
    return nullptr;
  }
  const Xlib x;
  if (!x.handle) {
    error = "the X library is not loaded";
    return nullptr;
  }
  const unsigned long found = findWindow(x, id);
  if (found == 0) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", id);
    error =
        id == 0 ? "the root window cannot be found" : std::string("there is no X window ") + hex;
    return nullptr;
  }
  id = found;
  // SDL takes the X window's id in the place of a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const void* handle = reinterpret_cast<const void*>(static_cast<uintptr_t>(id));
  SDL_Window* window = SDL_CreateWindowFrom(handle);
  if (!window) {
    error = "cannot draw into the window " + std::to_string(id) + ": " + SDL_GetError();
    return nullptr;
  }
  SDL_SysWMinfo info;
  using SelectInput = int (*)(Display*, Window, long);
  using Flush = int (*)(Display*);
  const auto selectInput = x.get<SelectInput>("XSelectInput");
  const auto flush = x.get<Flush>("XFlush");
  if (onX(window, info) && selectInput && flush) {
    selectInput(info.info.x11.display, info.info.x11.window, StructureNotifyMask | ExposureMask);
    flush(info.info.x11.display);
  }
  return window;
#else
  (void)id;
  error = "a screen saver's window is an X window, and this build has no X";
  return nullptr;
#endif
}

SDL_Renderer* adoptedWindowRenderer(SDL_Window* window, std::string& error) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = nullptr;
  const char* named = std::getenv("SDL_RENDER_DRIVER");
  if (named && *named) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) error = std::string("cannot draw into the window: ") + SDL_GetError();
  return renderer;
}

void releaseWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  const Xlib x;
  using Clear = int (*)(Display*, Window, int, int, unsigned, unsigned, Bool);
  using Select = int (*)(Display*, Window, long);
  using Flush = int (*)(Display*);
  const auto clear = x.get<Clear>("XClearArea");
  const auto select = x.get<Select>("XSelectInput");
  const auto flush = x.get<Flush>("XFlush");
  if (onX(window, info) && clear && select && flush) {
    select(info.info.x11.display, info.info.x11.window, NoEventMask);
    clear(info.info.x11.display, info.info.x11.window, 0, 0, 0, 0, True);
    flush(info.info.x11.display);
  }
#endif
  // SDL destroys only the X windows it made itself.
  if (window) SDL_DestroyWindow(window);
}

}  // namespace sdl_video
