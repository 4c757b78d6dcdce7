/*
 * Shows a window's picture by sending pixels from an SDL surface in memory straight to the X
 * server. open() accepts only windows whose pixel layout equals the surface's, so nothing is
 * converted later. The caller then gets a surface, paints in it and pushes the changed rectangles.
 * Without X11 support at build time, the same methods exist but give nothing and do nothing.
 */
#include "platform/sdl/x11_presenter.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(QOR_X11_PRESENTER)
#define QOR_X11 1
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace qor::sdl {

#if defined(QOR_X11)

// Owns the graphics context, surface and image; the display and window are borrowed from SDL and
// are not closed here.
struct X11Presenter::X {
  SDL_Window* sdlWindow = nullptr;
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  GC gc = nullptr;
  SDL_Surface* surface = nullptr;
  XImage* image = nullptr;  // the surface's pixels as the server reads them

  ~X() {
    drop();
    if (gc) XFreeGC(display, gc);
  }
  // Frees the image and surface and leaves both null, so it can be called repeatedly.
  // XDestroyImage also frees the data it points to, which is why that pointer is cleared first.
  void drop() {
    if (image) {
      image->data = nullptr;  // the pixels are the surface's
      XDestroyImage(image);
      image = nullptr;
    }
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
  }
};

namespace {

// Whether the server takes 32-bit pixels for depth 24.
bool takesWholeWords(Display* display) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
  if (formats) XFree(formats);
  return found;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads the version from the structure, so it must be filled in before the
  // call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<X>();
  x->sdlWindow = window;
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x->display, x->window, &attributes)) return nullptr;
  const Visual* visual = attributes.visual;
  const int hostOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  // These conditions match the surface format used in surface(): 32-bit words with red at
  // 0xFF0000, in host byte order. Relaxing one would need a conversion before push().
  if (attributes.depth != 24 || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF ||
      ImageByteOrder(x->display) != hostOrder || !takesWholeWords(x->display))
    return nullptr;
  x->visual = attributes.visual;
  XGCValues values;
  values.graphics_exposures = False;
  x->gc = XCreateGC(x->display, x->window, GCGraphicsExposures, &values);
  if (!x->gc) return nullptr;
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(x)));
}

SDL_Surface* X11Presenter::surface(bool& renewed) {
  int width = 0, height = 0;
  SDL_GetWindowSize(x_->sdlWindow, &width, &height);
  renewed = false;
  if (x_->surface && x_->surface->w == width && x_->surface->h == height) return x_->surface;
  // A surface handed out earlier is freed here, so callers must ask again before each paint. A new
  // one can get the old address, even at the old size after a spell at size zero, so renewed is
  // the reliable sign.
  x_->drop();
  if (width <= 0 || height <= 0) return nullptr;
  // 0x00RRGGBB in a host word: the visual's masks in the server's byte order.
  x_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!x_->surface) return nullptr;
  // The image borrows the surface's pixels and pitch without copying, so whatever is painted in
  // the surface is what push() sends.
  x_->image = XCreateImage(x_->display, x_->visual, 24, ZPixmap, 0, static_cast<char*>(x_->surface->pixels),
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, x_->surface->pitch);
  if (!x_->image) {
    x_->drop();
    return nullptr;
  }
  renewed = true;
  return x_->surface;
}

void X11Presenter::push(const SDL_Rect* rectangles, int count) {
  // There is no image before the first successful surface() call or after a failed one.
  if (!x_->image) return;
  if (count == 0) {
    XPutImage(x_->display, x_->window, x_->gc, x_->image, 0, 0, 0, 0, static_cast<unsigned>(x_->surface->w),
              static_cast<unsigned>(x_->surface->h));
  }
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rectangles[i];
    // Source and destination positions are equal because the surface and the window share
    // coordinates.
    XPutImage(x_->display, x_->window, x_->gc, x_->image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
  // Xlib buffers requests; flushing sends them now without waiting for a reply, as XSync would.
  XFlush(x_->display);
}

#else

// The empty type is still needed: unique_ptr must see a complete X to delete it.
struct X11Presenter::X {};

std::unique_ptr<X11Presenter> X11Presenter::open(SDL_Window*) { return nullptr; }
SDL_Surface* X11Presenter::surface(bool& renewed) {
  renewed = false;
  return nullptr;
}
void X11Presenter::push(const SDL_Rect*, int) {}

#endif

X11Presenter::X11Presenter(std::unique_ptr<X> x) : x_(std::move(x)) {}

// Defaulted here rather than in the header, where X is incomplete.
X11Presenter::~X11Presenter() = default;

}  // namespace qor::sdl
