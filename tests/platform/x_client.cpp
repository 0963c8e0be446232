/*
 * Acts on the game's window from outside, over X connections of its own. XClient looks up a
 * window, then reads its size and pixels or asks it to close. FullScreenKeeper runs a thread that
 * picks full-screen requests out of the root window's events and resizes the window to match. Once
 * that thread starts, it alone uses the keeper's connection and before_ until the destructor has
 * joined it, so neither has a lock.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <memory>

namespace test {

namespace {
// Counts the zero bits below a colour mask: 0xff0000 gives 16. An empty mask gives 0 instead of
// looping for ever.
int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}
}  // namespace

// display_ is null when the connection fails, and the query methods use it unchecked, so callers
// test Connected() first.
XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

// Looks only at direct children of the root, where a window stays when no window manager wraps it
// in a frame. The child list and each name are Xlib's allocations, freed here.
unsigned long XClient::FindWindow(const std::string& title) const {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  unsigned long found = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
    return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display_, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

bool XClient::Size(unsigned long window, int& width, int& height) const {
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(display_, window, &root, &x, &y, &w, &h, &border, &depth)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

void XClient::ScreenSize(int& width, int& height) const {
  width = DisplayWidth(display_, DefaultScreen(display_));
  height = DisplayHeight(display_, DefaultScreen(display_));
}

platform::Image XClient::Shown(unsigned long window) const {
  int w = 0, h = 0;
  if (!Size(window, w, h)) return {};
  // XDestroyImage is a macro, so it needs a lambda to serve as the deleter.
  auto destroy = [](XImage* i) { XDestroyImage(i); };
  std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(display_, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                AllPlanes, ZPixmap),
      destroy);
  if (!image) return {};
  platform::Image shown(w, h);
  const int r = Shift(image->red_mask), g = Shift(image->green_mask), b = Shift(image->blue_mask);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(image.get(), x, y);
      uint8_t* out = shown.At(x, y);
      // Each channel is masked and then moved down to the low byte: with a red mask of 0xff0000,
      // pixel 0x336699 gives 0x33. This relies on channels of 8 bits.
      out[0] = static_cast<uint8_t>((p & image->red_mask) >> r);
      out[1] = static_cast<uint8_t>((p & image->green_mask) >> g);
      out[2] = static_cast<uint8_t>((p & image->blue_mask) >> b);
      out[3] = 255;
    }
  return shown;
}

// Only sends the message: the window's own program decides whether to close. The flush is needed
// because XSendEvent merely queues the request on this side.
void XClient::Close(unsigned long window) const {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &e);
  XFlush(display_);
}

FullScreenKeeper::FullScreenKeeper(const std::string& display)
    : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  // SDL sends its request to the root window, for a window manager to take.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // Waits until the server has taken the event selection, so a request made right after
  // construction is not missed.
  XSync(display_, False);
  thread_ = std::thread([this] { Run(); });
}

// The thread must have ended before its connection is closed. It sees stop_ after at most one 10
// ms poll once its pending events are handled.
FullScreenKeeper::~FullScreenKeeper() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_) XCloseDisplay(display_);
}

void FullScreenKeeper::Run() {
  const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  const Atom fullScreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  pollfd connection{ConnectionNumber(display_), POLLIN, 0};
  while (!stop_) {
    // Drains Xlib's own queue before polling, since events already read from the socket would not
    // wake poll.
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != ClientMessage || e.xclient.message_type != state) continue;
      const long* data = e.xclient.data.l;
      // One message can change two states at once, so both slots are checked; data[0] holds the
      // action.
      if (static_cast<Atom>(data[1]) == fullScreen || static_cast<Atom>(data[2]) == fullScreen)
        Answer(e.xclient.window, data[0]);
    }
    poll(&connection, 1, 10);
  }
}

// `action` as the state's message has it: 0 removes, 1 adds, 2 toggles.
void FullScreenKeeper::Answer(unsigned long window, long action) {
  const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  const Atom fullScreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  const bool on = before_.count(window) != 0;
  const bool wanted = action == 2 ? !on : action == 1;
  // Being in before_ is what marks a window as full screen. A repeated add stops here; otherwise
  // the saved placement would be overwritten with the screen's size. A toggle (2) on an unknown
  // window gives wanted = true.
  if (wanted == on) return;
  if (wanted) {
    ::Window root = 0;
    Placement was{};
    unsigned border = 0, depth = 0;
    if (!XGetGeometry(display_, window, &root, &was.x, &was.y, &was.width, &was.height, &border,
                      &depth))
      return;
    before_[window] = was;
    const int screen = DefaultScreen(display_);
    XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(DisplayWidth(display_, screen)),
                      static_cast<unsigned>(DisplayHeight(display_, screen)));
    // Format 32 data is passed to Xlib as an array of longs, which is why an Atom's address fits
    // here.
    XChangeProperty(display_, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
  } else {
    const Placement was = before_[window];
    before_.erase(window);
    XMoveResizeWindow(display_, window, was.x, was.y, was.width, was.height);
    XDeleteProperty(display_, window, state);
  }
  XFlush(display_);
}

}  // namespace test
