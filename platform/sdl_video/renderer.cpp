/*
 * Takes the renderer SDL offers for the window, looks at what it turned out to be, and swaps it
 * for the software one when its OpenGL has no graphics card behind it. The renderer has to exist
 * first, since the name of what draws is asked of OpenGL through it.
 */
#include "platform/sdl_video/renderer.h"

#include <cstdlib>
#include <cstring>

namespace sdl_video {

namespace {

bool openGlWithoutCard(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                  std::strstr(name, "Software"));
}

}  // namespace

SDL_Renderer* createRenderer(SDL_Window* window, Uint32 flags) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer && flags != 0) renderer = SDL_CreateRenderer(window, -1, 0);
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  if (renderer && !(asked && *asked) && openGlWithoutCard(renderer)) {
    // SDL gives a window one renderer at a time, so this one must go before the next is made.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

}  // namespace sdl_video
