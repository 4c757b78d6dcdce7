/*
 * Puts handlers in front of the X library's current ones: each runs the kept work, then passes the
 * error to the handler it replaced.
 */
#include "platform/sdl/lost_display.h"

#include <utility>

#if defined(QOR_X11_PRESENTER)
#include <X11/Xlib.h>
#endif

namespace qor::sdl {
namespace {

std::function<void()> workToKeep;

// Keeping makes no request to the server, so it cannot come back here.
void keep() {
  if (workToKeep) workToKeep();
}

#if defined(QOR_X11_PRESENTER)
int (*earlierIoHandler)(Display*) = nullptr;
int (*earlierErrorHandler)(Display*, XErrorEvent*) = nullptr;

int onLostConnection(Display* display) {
  keep();
  return earlierIoHandler ? earlierIoHandler(display) : 0;
}

int onError(Display* display, XErrorEvent* error) {
  keep();
  return earlierErrorHandler ? earlierErrorHandler(display, error) : 0;
}
#endif

}  // namespace

void keepWorkWhenDisplayIsLost() {
#if defined(QOR_X11_PRESENTER)
  // A second call would save these handlers as their own predecessors, and an error would then
  // recurse without end.
  earlierIoHandler = XSetIOErrorHandler(onLostConnection);
  earlierErrorHandler = XSetErrorHandler(onError);
#endif
}

// Replaces any earlier work; an empty function turns keeping off.
void setWorkToKeep(std::function<void()> keep) { workToKeep = std::move(keep); }

}  // namespace qor::sdl
