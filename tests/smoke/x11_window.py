#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Small Xlib helpers for driving a real top-level window without a window manager.

The smoke test and the memcheck run call it through scripts/lib/xvfb.sh; the start-up benchmark
imports it. It talks to libX11 through ctypes, so it needs nothing beyond python3 and libx11-6.

  x11_window.py wait-mapped --title TITLE [--pid PID] [--timeout S]
      Prints the id of the first mapped top-level window whose name is exactly TITLE (and, with
      --pid, whose _NET_WM_PID is PID). Exits 1 on time-out.
  x11_window.py close WINDOW_ID
      Sends WM_DELETE_WINDOW the way a window manager does when the user presses the close button.
      Exits 3 when the window does not take part in that protocol (it could then only be killed).
"""

import argparse
import ctypes
import os
import select
import sys
import time

_x11 = ctypes.CDLL("libX11.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong

CLIENT_MESSAGE = 33
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
IS_VIEWABLE = 2
ANY_PROPERTY_TYPE = 0


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", Window),
        ("message_type", Atom),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class XMapEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", Window),
        ("window", Window),
        ("override_redirect", ctypes.c_int),
    ]


class XEvent(ctypes.Union):
    # Xlib copies a whole XEvent, whichever member is in use: keep the full 24-long size.
    _fields_ = [
        ("type", ctypes.c_int),
        ("xclient", XClientMessageEvent),
        ("xmap", XMapEvent),
        ("pad", ctypes.c_long * 24),
    ]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("border_width", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p),
        ("root", Window),
        ("class", ctypes.c_int),
        ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int),
        ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int),
        ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = Window
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = Atom
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                            ctypes.POINTER(XEvent)]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XGetWMProtocols.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.POINTER(Atom)),
                                 ctypes.POINTER(ctypes.c_int)]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window),
                            ctypes.POINTER(Window), ctypes.POINTER(ctypes.POINTER(Window)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
    ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]

# A window can vanish between the event naming it and our question about it; Xlib's default
# handler would end this process for that BadWindow.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, event: 0)
_x11.XSetErrorHandler(_ERROR_HANDLER)


def _alive(pid):
    """False once the process has ended, also while it waits to be reaped by its parent."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except OSError:
        return False


class Display:
    def __init__(self, name=None):
        self.dpy = _x11.XOpenDisplay(name.encode() if name else None)
        if not self.dpy:
            raise RuntimeError("cannot open display %r" % (name or os.environ.get("DISPLAY")))
        self.root = _x11.XDefaultRootWindow(self.dpy)

    def close(self):
        _x11.XCloseDisplay(self.dpy)

    def atom(self, name):
        return _x11.XInternAtom(self.dpy, name.encode(), 0)

    def property(self, window, name):
        """The raw items of a window property (bytes for format 8, ints for 16 and 32), or None."""
        actual_type, actual_format = Atom(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = _x11.XGetWindowProperty(self.dpy, window, self.atom(name), 0, 65536, 0,
                                         ANY_PROPERTY_TYPE, ctypes.byref(actual_type),
                                         ctypes.byref(actual_format), ctypes.byref(count),
                                         ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if actual_format.value == 8:
                return ctypes.string_at(data.value, count.value)
            # Xlib hands out 32-bit items as C longs.
            item = ctypes.c_short if actual_format.value == 16 else ctypes.c_long
            return list(ctypes.cast(data, ctypes.POINTER(item))[: count.value])
        finally:
            _x11.XFree(data)

    def name(self, window):
        raw = self.property(window, "_NET_WM_NAME") or self.property(window, "WM_NAME")
        return raw.decode("utf-8", "replace") if isinstance(raw, bytes) else None

    def pid(self, window):
        items = self.property(window, "_NET_WM_PID")
        return items[0] if items else None

    def viewable(self, window):
        attributes = XWindowAttributes()
        if not _x11.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == IS_VIEWABLE

    def top_levels(self):
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not _x11.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return []
        try:
            return [children[i] for i in range(count.value)]
        finally:
            if children:
                _x11.XFree(children)

    def matches(self, window, title, pid):
        return self.name(window) == title and (pid is None or self.pid(window) == pid)

    def watch_maps(self):
        """Start listening for maps of top-level windows; call before starting the program."""
        _x11.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XSync(self.dpy, 0)

    def wait_mapped(self, title, pid=None, timeout=30.0):
        """Waits for a matching window to be mapped; returns (window id, monotonic ns) or None.

        The time is taken when the MapNotify event is read, so it is as exact as the event
        delivery (well under a millisecond on a local display). watch_maps() must have been
        called first; windows mapped before that are found by a scan of the tree.
        """
        deadline = time.monotonic() + timeout
        for window in self.top_levels():
            if self.viewable(window) and self.matches(window, title, pid):
                return window, time.monotonic_ns()
        event = XEvent()
        fd = _x11.XConnectionNumber(self.dpy)
        while True:
            while _x11.XPending(self.dpy):
                _x11.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type != MAP_NOTIFY:
                    continue
                seen = time.monotonic_ns()
                if self.matches(event.xmap.window, title, pid):
                    return event.xmap.window, seen
            left = deadline - time.monotonic()
            if left <= 0 or (pid is not None and not _alive(pid)):
                return None
            select.select([fd], [], [], min(left, 0.5))

    def supports_delete(self, window):
        protocols, count = ctypes.POINTER(Atom)(), ctypes.c_int()
        if not _x11.XGetWMProtocols(self.dpy, window, ctypes.byref(protocols),
                                    ctypes.byref(count)):
            return False
        try:
            wanted = self.atom("WM_DELETE_WINDOW")
            return any(protocols[i] == wanted for i in range(count.value))
        finally:
            _x11.XFree(protocols)

    def request_close(self, window):
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.l[0] = self.atom("WM_DELETE_WINDOW")
        event.xclient.l[1] = 0  # CurrentTime
        if not _x11.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        _x11.XSync(self.dpy, 0)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    wait = commands.add_parser("wait-mapped")
    wait.add_argument("--title", required=True)
    wait.add_argument("--pid", type=int)
    wait.add_argument("--timeout", type=float, default=30.0)
    close = commands.add_parser("close")
    close.add_argument("window", type=lambda text: int(text, 0))
    args = parser.parse_args(argv)

    display = Display()
    try:
        if args.command == "wait-mapped":
            display.watch_maps()
            found = display.wait_mapped(args.title, args.pid, args.timeout)
            if found is None:
                return 1
            print(found[0])
            return 0
        if not display.supports_delete(args.window):
            print("window 0x%x does not accept WM_DELETE_WINDOW" % args.window, file=sys.stderr)
            return 3
        display.request_close(args.window)
        return 0
    finally:
        display.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
