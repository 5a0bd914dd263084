/*
 * Asks the X server whether a window manager has left its mark on the root window, through library
 * functions looked up at run time. Whatever stops it before the question is put leaves the answer
 * true; once it is put, the answer is false until the property is found.
 */
#include "platform/sdl_video/window_manager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace sdl_video {

bool windowManaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to learn which layout of the struct the caller was built with, so it
  // must be filled in before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // SDL opened the X library itself; it is borrowed here, not linked, so
  // that nothing else of the suite needs it.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
  const auto getProperty = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
  const auto xFree = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
  bool managed = true;
  if (internAtom && getProperty && xFree) {
    Display* display = info.info.x11.display;
    // True asks for the atom only if it exists already: 0 means that no client of this server has
    // ever named the property.
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    managed = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (check != 0 &&
        getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                    &format, &count, &left, &data) == 0 &&
        data) {
      // A property of another type comes back with a count of 0 though data may be set, so data is
      // freed whatever the count.
      managed = count == 1;
      xFree(data);
    }
  }
  dlclose(xlib);
  return managed;
#else
  (void)window;
  return true;
#endif
}

}  // namespace sdl_video
