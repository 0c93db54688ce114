"""Real-window test harness: a private Xvfb per test, the programs in real SDL
windows, real X key and mouse events through xdotool (XTEST), window captures
through xwd, and the headless pictures of the snapshot tool to compare with.
A Wayland compositor (weston) can run inside the Xvfb for the programs to
open their windows on instead.

Standard library only. Needs Xvfb, xdotool and xwd on the PATH (and weston
for a compositor).
"""

import ctypes
import json
import os
import select
import shutil
import struct
import subprocess
import tempfile
import time
import zlib


class Failure(Exception):
    """A check of a window test failed; the message says what and why."""


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- Pictures ---------------------------------------------------------------


class Image:
    """Width x height RGB pixels, 3 bytes each, row after row."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)
        assert len(self.rgb) == width * height * 3

    def __eq__(self, other):
        return (self.width, self.height, self.rgb) == (other.width, other.height, other.rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def scaled(self, scale):
        """This picture with each pixel a scale x scale block."""
        rows = []
        for y in range(self.height):
            row = self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
            wide = bytearray(len(row) * scale)
            for k in range(scale):
                for channel in range(3):
                    wide[3 * k + channel::3 * scale] = row[channel::3]
            rows.append(bytes(wide) * scale)
        return Image(self.width * scale, self.height * scale, b"".join(rows))

    def find(self, other):
        """(x, y) where `other` lies within this picture, pixel for pixel,
        or None."""
        first = other.rgb[:other.width * 3]
        stride = self.width * 3
        at = self.rgb.find(first)
        while at >= 0:
            x, y = (at % stride) // 3, at // stride
            if at % 3 == 0 and x + other.width <= self.width and y + other.height <= self.height and all(
                    self.rgb[(y + k) * stride + x * 3:(y + k) * stride + (x + other.width) * 3]
                    == other.rgb[k * other.width * 3:(k + 1) * other.width * 3]
                    for k in range(other.height)):
                return x, y
            at = self.rgb.find(first, at + 1)
        return None

    def write_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(self.rgb)

    def differences(self, other):
        """A short description of where two pictures differ."""
        if (self.width, self.height) != (other.width, other.height):
            return "sizes differ: %dx%d against %dx%d" % (
                self.width, self.height, other.width, other.height)
        count, box, first = 0, None, []
        for i in range(0, len(self.rgb), 3):
            if self.rgb[i:i + 3] != other.rgb[i:i + 3]:
                x, y = (i // 3) % self.width, (i // 3) // self.width
                count += 1
                box = (x, y, x, y) if box is None else (
                    min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
                if len(first) < 5:
                    first.append("(%d, %d): %s against %s" % (
                        x, y, self.pixel(x, y), other.pixel(x, y)))
        if count == 0:
            return "no difference"
        return "%d pixels differ, within (%d, %d)-(%d, %d); first %s" % (
            count, *box, "; ".join(first))


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:  # magic, width, height, largest value
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    check(fields[0] == b"P6" and fields[3] == b"255", "%s is not an 8-bit binary PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, data[at + 1:at + 1 + width * height * 3])


def _unfilter_png(data, width, height, channels):
    """The rows of an 8-bit PNG's inflated image data, with their filters
    undone."""
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = data[at], bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - corner), 2, corner))[2]
                row[i] = (row[i] + nearest) & 0xFF
            else:
                check(kind == 0, "PNG filter %d" % kind)
        rows.append(bytes(row))
        previous = row
    return rows


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing (as libpng writes the
    icons), as an Image and its alpha bytes (None for RGB)."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    at, header, compressed = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and interlace == 0,
          "%s: only 8-bit RGB or RGBA PNGs without interlacing are read" % path)
    channels = 3 if colour == 2 else 4
    pixels = b"".join(_unfilter_png(zlib.decompress(compressed), width, height, channels))
    if channels == 3:
        return Image(width, height, pixels), None
    rgb = bytearray(width * height * 3)
    for channel in range(3):
        rgb[channel::3] = pixels[channel::4]
    return Image(width, height, rgb), pixels[3::4]


def _channel_byte(mask, bytes_per_pixel, msb_first):
    """Which byte of a pixel holds an 8-bit channel with this mask, or None
    when the channel is not one whole byte."""
    for shift in range(0, 8 * bytes_per_pixel, 8):
        if mask == 0xFF << shift:
            index = shift // 8
            return bytes_per_pixel - 1 - index if msb_first else index
    return None


def parse_xwd(data):
    """The picture in an xwd dump of a TrueColor window (24 or 32 bits a
    pixel, ZPixmap, with the byte order and channel masks it declares)."""
    header = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class,
     red_mask, green_mask, blue_mask, _bits_per_rgb, _entries, ncolors) = header[:20]
    check(version == 7 and pixmap_format == 2, "not a ZPixmap xwd dump (version %d, format %d)"
          % (version, pixmap_format))
    check(bits_per_pixel in (24, 32), "xwd: %d bits a pixel is not handled" % bits_per_pixel)
    bytes_per_pixel = bits_per_pixel // 8
    start = header_size + ncolors * 12
    pixels = data[start:start + bytes_per_line * height]
    check(len(pixels) == bytes_per_line * height, "xwd dump is cut short")
    rows = b"".join(pixels[y * bytes_per_line:y * bytes_per_line + width * bytes_per_pixel]
                    for y in range(height))
    return Image(width, height, _rgb_of_rows(rows, width, height, bytes_per_pixel,
                                             (red_mask, green_mask, blue_mask), byte_order == 1))


class _XImage(ctypes.Structure):
    """The start of Xlib's XImage, as far as reading its pixels needs."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def _rgb_of_rows(rows, width, height, bytes_per_pixel, masks, msb_first):
    """RGB bytes of rows of 24- or 32-bit pixels with these channel masks."""
    rgb = bytearray(width * height * 3)
    for channel, mask in enumerate(masks):
        index = _channel_byte(mask, bytes_per_pixel, msb_first)
        if index is not None:
            rgb[channel::3] = rows[index::bytes_per_pixel]
            continue
        shift = (mask & -mask).bit_length() - 1
        top = mask >> shift
        order = "big" if msb_first else "little"
        for i in range(width * height):
            value = int.from_bytes(rows[i * bytes_per_pixel:(i + 1) * bytes_per_pixel], order)
            rgb[i * 3 + channel] = ((value & mask) >> shift) * 255 // top
    return rgb


def capture_region(display, window, x, y, width, height):
    """A rectangle of a window as one XGetImage request: far quicker than
    xwd, so the time of a capture is known to within a few milliseconds."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    connection = ctypes.c_void_p(x11.XOpenDisplay(display.encode()))
    check(connection.value, "cannot reach %s" % display)
    try:
        all_planes, z_pixmap = ctypes.c_ulong(-1).value, 2
        image = x11.XGetImage(connection, int(window), x, y, width, height, all_planes, z_pixmap)
        check(bool(image), "XGetImage failed")
        i = image.contents
        check(i.bits_per_pixel in (24, 32), "XGetImage: %d bits a pixel is not handled" % i.bits_per_pixel)
        bytes_per_pixel = i.bits_per_pixel // 8
        data = ctypes.string_at(i.data, i.bytes_per_line * height)
        rows = b"".join(data[r * i.bytes_per_line:r * i.bytes_per_line + width * bytes_per_pixel]
                        for r in range(height))
        rgb = _rgb_of_rows(rows, width, height, bytes_per_pixel, (i.red_mask, i.green_mask, i.blue_mask),
                           i.byte_order == 1)
        x11.XFree(ctypes.c_void_p(i.data))
        x11.XFree(ctypes.cast(image, ctypes.c_void_p))
        return Image(width, height, rgb)
    finally:
        x11.XCloseDisplay(connection)


# --- Keys -------------------------------------------------------------------

# Key tokens of the snapshot tool and the X keysyms xdotool sends for them.
_KEYSYMS = {
    "ESC": "Escape", "ENTER": "Return", "TAB": "Tab", "BKSP": "BackSpace", "SPACE": "space",
    "UP": "Up", "DOWN": "Down", "LEFT": "Left", "RIGHT": "Right", "HOME": "Home",
    "END": "End", "PGUP": "Prior", "PGDN": "Next", "INS": "Insert", "DEL": "Delete",
    "PAUSE": "Pause", "MENU": "Menu", "KP*": "KP_Multiply", "KP+": "KP_Add",
    "KP-": "KP_Subtract", "KP/": "KP_Divide", "KP5": "KP_Begin",
    ";": "semicolon", ",": "comma", ".": "period", "/": "slash", "-": "minus", "=": "equal",
    "[": "bracketleft", "]": "bracketright", "'": "apostrophe", "`": "grave",
    "\\": "backslash", "<": "less", ">": "greater", "+": "plus", "*": "asterisk",
    ":": "colon", "?": "question", "!": "exclam",
}
_MODIFIERS = {"C-": "ctrl+", "A-": "alt+", "S-": "shift+"}


def keysym(token):
    """The xdotool key name of one snapshot key token ("a", "F1", "C-F4")."""
    prefix = ""
    while token[:2] in _MODIFIERS and len(token) > 2:
        prefix += _MODIFIERS[token[:2]]
        token = token[2:]
    if token in _KEYSYMS:
        return prefix + _KEYSYMS[token]
    if len(token) == 1 and token.isalnum():
        return prefix + token
    if token.startswith("F") and token[1:].isdigit():
        return prefix + token
    raise Failure("key token %r cannot be sent as a real key" % token)


# --- Processes ----------------------------------------------------------------


def run(command, env=None, timeout=10, check_status=True):
    try:
        done = subprocess.run(command, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure("%s did not finish within %g s" % (" ".join(command), timeout))
    if check_status and done.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(command), done.returncode,
                                               done.stderr.decode(errors="replace").strip()))
    return done


def programs(bin_dir):
    """The program registry as the built snapshot tool in `bin_dir` has it:
    a dict from each program's name to its entry (programs.json's fields)."""
    done = run([os.path.join(bin_dir, "snapshot"), "--registry"], timeout=30)
    return {entry["name"]: entry for entry in json.loads(done.stdout)["programs"]}


def display_free_env():
    """The caller's environment without any display or window scale: programs
    see only what a test gives them."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY", "MECANISME_SCALE",
                 "GDK_SCALE"):
        env.pop(name, None)
    return env


def _die_with_parent():
    """In a child before it starts: end it (SIGTERM) when the test process
    ends, even when the test is killed, so no server or program lingers."""
    ctypes.CDLL(None, use_errno=True).prctl(1, 15)  # PR_SET_PDEATHSIG, SIGTERM


def _end(process):
    """Ends a server: SIGTERM, and SIGKILL when it lingers."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Xvfb:
    """A private X server on a display number it picks itself (-displayfd),
    so tests running side by side never share one."""

    def __init__(self, width=1280, height=1024, log_dir=None):
        self.size = (width, height)
        for tool in ("Xvfb", "xdotool", "xwd"):
            check(shutil.which(tool), "%s is not installed" % tool)
        read_end, write_end = os.pipe()
        log = open(os.path.join(log_dir or tempfile.gettempdir(), "xvfb.log"), "ab")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=log, stderr=log, env=display_free_env(),
            preexec_fn=_die_with_parent)
        os.close(write_end)
        log.close()
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                self.stop()
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = display_free_env()
        self.env["DISPLAY"] = self.display

    def stop(self):
        _end(self.process)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def xdotool(self, *args):
        return run(["xdotool", *args], env=self.env).stdout.decode().strip()

    def press_keycodes(self, *keycodes):
        """Presses the keys of these X keycodes together and releases them,
        through XTEST: for keys no keysym reaches (xdotool sends a keysym
        through the first keycode that has it)."""
        x11, xtest = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        display = ctypes.c_void_p(x11.XOpenDisplay(self.display.encode()))
        check(display.value, "cannot reach %s" % self.display)
        try:
            for code, down in [(code, 1) for code in keycodes] + [(code, 0) for code in reversed(keycodes)]:
                check(xtest.XTestFakeKeyEvent(display, code, down, 0), "XTEST refused keycode %d" % code)
                x11.XSync(display, 0)
                time.sleep(0.03)
        finally:
            x11.XCloseDisplay(display)

    def set_resources(self, text):
        """Sets the X server's resource database (as xrdb would)."""
        run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", text],
            env=self.env)


class Weston:
    """A Wayland compositor (weston) on its X11 backend, showing its output in
    a window of the Xvfb, which gives it a keyboard and a pointer (weston's
    headless backend has none). Its renderer is pixman, so a client's
    pixels reach the output unchanged. `program_env` is what a program
    started on the Xvfb (Program) changes to find the compositor instead:
    its socket and runtime folder, and no X display."""

    def __init__(self, xvfb, width, height, log_dir):
        check(shutil.which("weston"), "weston is not installed")
        self.xvfb, self.size = xvfb, (width, height)
        runtime_dir = tempfile.mkdtemp(prefix="weston-runtime-")  # made 0700
        self.runtime_dir = runtime_dir
        self.socket = "mecanisme-test"
        env = dict(xvfb.env)
        env["XDG_RUNTIME_DIR"] = runtime_dir
        log = open(os.path.join(log_dir, "weston.log"), "ab")
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + self.socket,
             "--width=%d" % width, "--height=%d" % height, "--idle-time=0"],
            env=env, stdout=log, stderr=log, preexec_fn=_die_with_parent)
        log.close()
        self.program_env = {"DISPLAY": None, "XDG_RUNTIME_DIR": runtime_dir, "WAYLAND_DISPLAY": self.socket}
        self.window = None
        deadline = time.monotonic() + 15
        try:
            while self.window is None:
                if self.process.poll() is not None:
                    raise Failure("weston ended (%d) at its start: see weston.log" % self.process.returncode)
                check(time.monotonic() < deadline, "weston's output window did not appear")
                found = run(["xdotool", "search", "--onlyvisible", "--class", "^Weston Compositor$"],
                            env=xvfb.env, check_status=False).stdout.split()
                if found and os.path.exists(os.path.join(runtime_dir, self.socket)):
                    self.window = found[0].decode()
                time.sleep(0.1)
        except Failure:
            self.stop()
            raise

    def capture(self):
        """The compositor's output as the Xvfb shows it."""
        return parse_xwd(run(["xwd", "-id", self.window, "-silent"], env=self.xvfb.env).stdout)

    def focus(self):
        """Gives the output window the X keyboard focus, so that weston passes
        keys on to its focused surface, and puts the pointer in the output's
        bottom right-hand corner, which no window of the desktop shell
        reaches, so that weston draws its cursor over no surface. Once, before
        any surface is shown."""
        self.xvfb.xdotool("windowfocus", "--sync", self.window)
        corner = (str(self.size[0] - 1), str(self.size[1] - 1))
        self.xvfb.xdotool("mousemove", "--window", self.window, "--sync", *corner)

    def stop(self):
        _end(self.process)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Program:
    """A program running in a real window on an Xvfb."""

    def __init__(self, xvfb, binary, title, args=(), close_tool=None, env=None):
        """`env` adds to (or, for a value None, takes from) the Xvfb's
        environment. Without a title the program has no X window to look
        for (it shows itself elsewhere)."""
        self.xvfb, self.title, self.close_tool = xvfb, title, close_tool
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.started = time.monotonic()
        program_env = dict(xvfb.env)
        for name, value in (env or {}).items():
            if value is None:
                program_env.pop(name, None)
            else:
                program_env[name] = value
        self.process = subprocess.Popen([binary, *args], env=program_env, stdout=self.out,
                                        stderr=self.err, preexec_fn=_die_with_parent)
        self.window = self.find_window() if title is not None else None

    def find_window(self, timeout=10):
        """The id of the program's visible window, once it has one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % self.title],
                        env=self.xvfb.env, check_status=False).stdout.split()
            if found:
                return found[0].decode()
            if self.process.poll() is not None:
                raise Failure("%s ended (%d) before its window appeared: %s" % (
                    self.title, self.process.returncode, self.stderr()))
            time.sleep(0.05)
        self.kill()
        raise Failure("no window titled %r appeared within %g s" % (self.title, timeout))

    def stdout(self):
        self.out.seek(0)
        return self.out.read().decode(errors="replace")

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode(errors="replace").strip()

    def running(self):
        return self.process.poll() is None

    def focus(self):
        self.xvfb.xdotool("windowfocus", "--sync", self.window)

    def keys(self, *keysyms, delay_ms=30):
        """Presses real keys (X keysyms as xdotool names them) in the window."""
        if keysyms:
            self.focus()
            self.xvfb.xdotool("key", "--delay", str(delay_ms), *keysyms)

    def key_tokens(self, tokens):
        """Presses the keys of a snapshot token string, in one go between close
        box requests (the token CLOSE)."""
        batch = []
        for token in tokens.split():
            if token == "CLOSE":
                self.keys(*batch)
                batch = []
                self.close_box()
            else:
                batch.append(keysym(token))
        self.keys(*batch)

    def close_box(self):
        run([self.close_tool, self.window], env=self.xvfb.env)

    def move_mouse(self, x, y):
        self.xvfb.xdotool("mousemove", "--window", self.window, "--sync", str(x), str(y))

    def icon(self):
        """The window's _NET_WM_ICON: the first picture it holds as an Image
        and its alpha bytes, or None when it has none."""
        shown = run(["xprop", "-len", str(1 << 26), "-id", self.window, "-notype", "32c", "_NET_WM_ICON"],
                    env=self.xvfb.env).stdout.decode()
        if "=" not in shown:
            return None
        values = [int(word) for word in shown.split("=", 1)[1].replace(",", " ").split()]
        width, height = values[0], values[1]
        argb = values[2:2 + width * height]
        check(len(argb) == width * height, "_NET_WM_ICON is cut short")
        rgb = bytearray(width * height * 3)
        for i, pixel in enumerate(argb):
            rgb[i * 3:i * 3 + 3] = ((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)
        return Image(width, height, rgb), bytes(pixel >> 24 for pixel in argb)

    def capture(self):
        dump = run(["xwd", "-id", self.window, "-silent"], env=self.xvfb.env).stdout
        return parse_xwd(dump)

    def capture_region(self, x, y, width, height):
        """A rectangle of the window, quickly (see capture_region)."""
        return capture_region(self.xvfb.display, self.window, x, y, width, height)

    def name(self):
        return self.xvfb.xdotool("getwindowname", self.window)

    def geometry(self):
        """(x, y, width, height) of the window's client area on the screen."""
        shell = self.xvfb.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in shell.splitlines() if "=" in line)
        return tuple(int(values[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))

    def wait_exit(self, timeout):
        """The exit status, once the program has ended within `timeout` s."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Failure("%s did not end within %g s" % (self.title, timeout))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def wait_for_picture(program, expected, out_dir, name, timeout=5.0):
    """Captures the window until it shows `expected`; on a timeout saves both
    pictures beside each other and fails with where they differ."""
    deadline = time.monotonic() + timeout
    while True:
        shown = program.capture()
        if shown == expected:
            return
        if time.monotonic() > deadline:
            shown.write_ppm(os.path.join(out_dir, name + ".window.ppm"))
            expected.write_ppm(os.path.join(out_dir, name + ".headless.ppm"))
            raise Failure("%s: the window does not show the headless picture: %s (saved in %s)"
                          % (name, shown.differences(expected), out_dir))
        time.sleep(0.1)
