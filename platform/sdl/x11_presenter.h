#pragma once
#include <SDL.h>

#include <memory>

namespace qor::sdl {

// Sends the window's picture to an X server in plain image requests, which the server
// does not answer: a present never waits for the server, so an idle program wakes only
// when it has something to show. (SDL's own window surface waits for the server after
// every update.) Serves a 24-bit window of 8-bit red, green and blue (as SDL makes
// them) in the host's byte order; for any other, open() gives nothing and the
// window's own surface is used.
class X11Presenter {
 public:
  static std::unique_ptr<X11Presenter> open(SDL_Window* window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // A surface of the window's size to paint the picture in, or nothing. `renewed` is
  // set when it is a new one, whose contents are unknown.
  SDL_Surface* surface(bool& renewed);
  // Sends these rectangles of the surface to the window; with none, the whole surface.
  void push(const SDL_Rect* rectangles, int count);

 private:
  struct X;
  explicit X11Presenter(std::unique_ptr<X> x);
  std::unique_ptr<X> x_;
};

}  // namespace qor::sdl
