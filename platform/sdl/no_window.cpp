/*
 * Finds out why no window opened by testing the likely causes in turn: the file limit, the display
 * variables, a connection of its own and the server's answer to it. The first that fits gives the
 * sentence; failing that, the window library's own error is used. StandardErrorSilenced works
 * apart from this, swapping descriptor 2 while it lives.
 */
#include "platform/sdl/no_window.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace qor::sdl {
namespace {

// Whether the process is at its limit of open files: a window needs a few of them.
bool outOfFiles() {
  // The descriptors are held together until the end, so fewer than eight free slots count as being
  // out of files; closing each at once would need only one.
  std::array<int, 8> fds{};
  bool out = false;
  size_t opened = 0;
  for (; opened < fds.size(); ++opened) {
    fds[opened] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fds[opened] < 0) {
      // Other errors say nothing about the limit and leave the answer false.
      out = errno == EMFILE || errno == ENFILE;
      break;
    }
  }
  for (size_t i = 0; i < opened; ++i) ::close(fds[i]);
  return out;
}

// A connection to the X server of the display, or -1 when none answers.
int connectToServer(const std::string& host, int number) {
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return -1;
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // An abstract name begins with a zero byte, so the path moves up by one and the length grows
      // to match. For display 0 the path has 17 characters and the abstract name 18 bytes.
      std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
      ::close(fd);
    }
    return -1;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Display 1 is looked for at TCP port 6001.
  if (::getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
    fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (fd >= 0 && ::connect(fd, at->ai_addr, at->ai_addrlen) != 0) {
      ::close(fd);
      // Back to -1, so that the loop goes on to the next address.
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return fd;
}

// The reason an X server gives when it refuses a connection without authorization
// data; nothing when it accepts one or does not answer in time.
std::string refusal(int fd) {
  // The connection set-up: byte order, protocol 11.0, no authorization.
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (::write(fd, setup, sizeof setup) != static_cast<ssize_t>(sizeof setup)) return "";
  std::string reply;
  pollfd ready{fd, POLLIN, 0};
  char buffer[512];
  // The reply can come in pieces, and its first 8 bytes are needed before it can be read. The two
  // seconds apply to each wait, not to the whole.
  while (reply.size() < 8 && ::poll(&ready, 1, 2000) == 1) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  // A first byte of 0 means refused. A short reply counts as no refusal, which leaves the caller
  // with the library's error.
  if (reply.size() < 8 || reply[0] != 0) return "";
  const size_t length = static_cast<unsigned char>(reply[1]);
  // The second byte gives the length of the reason: with 20, reading goes on until 28 bytes are
  // there.
  while (reply.size() < 8 + length && ::poll(&ready, 1, 2000) == 1) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  // At least 8 bytes are present here, so substr cannot throw; a reply cut short gives a shorter
  // reason.
  std::string reason = reply.substr(8, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  // An empty result means no refusal to the caller, so one without a text still needs a word.
  return reason.empty() ? "refused" : reason;
}

}  // namespace

std::string noWindowReason(const std::string& sdlError) {
  if (outOfFiles()) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return "cannot open a window: too many open files (the limit is " + std::to_string(limit.rlim_cur) + ")";
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return "cannot open a window on " + std::string(wayland) + ": " + sdlError;
    return "cannot open a window: no display (DISPLAY is not set)";
  }
  const std::string name = display;
  const std::string on = "cannot open a window on " + name + ": ";
  // The last colon separates the host, which may hold colons itself. For :0.1 the host is empty
  // and atoi stops at the dot, giving 0.
  const auto colon = name.rfind(':');
  if (colon == std::string::npos) return on + "not a display name";
  const int number = std::atoi(name.c_str() + colon + 1);
  const int fd = connectToServer(name.substr(0, colon), number);
  if (fd < 0) return on + "no X server answers";
  const std::string refused = refusal(fd);
  ::close(fd);
  if (!refused.empty()) return on + "the X server refused the connection (" + refused + ")";
  return on + sdlError;
}

StandardErrorSilenced::StandardErrorSilenced() {
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  // Standard error is replaced only once there is a copy to restore.
  if (saved_ >= 0) ::dup2(nowhere, STDERR_FILENO);
  ::close(nowhere);
}

StandardErrorSilenced::~StandardErrorSilenced() {
  // Without a saved copy nothing was replaced, so there is nothing to put back.
  if (saved_ < 0) return;
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace qor::sdl
