"""What the DOSBox window shows, read from its pixels through Xlib, as the
tests wait for it: each text cell with ink in its upper part (below it the
cursor blinks) or blank, row by row.

    window_text.py WINDOW COLUMNS TEXT   waits (up to 30 s, a bound for a
        window that never shows it) until the lowest row with ink has the ink
        of TEXT's last row when TEXT is laid out in COLUMNS columns; status 1
        if it never does, with the rows seen.

Blanks and ink are all it tells apart: enough to know that a prompt, or the
echo of keys typed so far, is on the screen, as no other screen of the
dialogue has the same ink on its last row."""
import ctypes
import sys
import time

ROWS = 25
INK_ROWS = 13 / 16  # of a cell's height: the glyphs; the cursor's lines are below


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("rest", ctypes.c_byte * 256)]


x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
x11.XSetErrorHandler(ctypes.cast(ERROR_HANDLER, ctypes.c_void_p))
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2


def ink_rows(display, window, columns):
    """The screen as rows of '#' (a cell with ink) and ' ', or None while the
    window cannot be read."""
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return None
    width, height = attributes.width, attributes.height
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    info = image.contents
    step, line = info.bits_per_pixel // 8, info.bytes_per_line
    data = ctypes.string_at(info.data, line * height)
    x11.XFree(info.data)
    x11.XFree(image)
    cell_width, cell_height = width / columns, height / ROWS
    rows = []
    for row in range(ROWS):
        top = int(row * cell_height)
        lines = range(top, top + max(1, int(cell_height * INK_ROWS)))
        cells = []
        for column in range(columns):
            left, right = int(column * cell_width), int((column + 1) * cell_width)
            inked = any(data[y * line + left * step:y * line + right * step].strip(b"\0") for y in lines)
            cells.append("#" if inked else " ")
        rows.append("".join(cells))
    return rows


def last_row_of(text, columns):
    """TEXT's last row when laid out in COLUMNS columns, as ink."""
    last = text[(max(len(text), 1) - 1) // columns * columns:]
    return "".join(" " if c == " " else "#" for c in last).ljust(columns)


def main():
    window, columns, text = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    display = x11.XOpenDisplay(None)
    if not display:
        print("window_text: no display")
        return 2
    wanted = last_row_of(text, columns)
    deadline, rows = time.monotonic() + 30, None
    while time.monotonic() < deadline:
        rows = ink_rows(display, window, columns)
        inked = [row for row in rows or [] if row.strip()]
        if inked and inked[-1] == wanted:
            return 0
        time.sleep(0.05)
    print(f"window_text: never shown as the last row: {text!r}")
    for row in rows or []:
        print(f"|{row}|")
    return 1


if __name__ == "__main__":
    sys.exit(main())
