#!/usr/bin/env python3
"""Draws the program's icon and the maker's logo: as XPM files beside this script for the Qt
window, the icon as PNG files at the sizes of the desktop's icon theme, and as a Windows icon
and bitmap in app/win32/resources for the Win32 window. Draws the stand-in editor's icon in the
same manner, as PNG files in standin/view/resources and a Windows icon in
standin/com/resources.

Run it again after changing a drawing; the files it writes are committed, so that building
needs neither Python nor an image tool.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WIN32_RESOURCES = os.path.join(HERE, "..", "..", "win32", "resources")
STANDIN_RESOURCES = os.path.join(HERE, "..", "..", "..", "standin", "view", "resources")
STANDIN_WIN32_RESOURCES = os.path.join(HERE, "..", "..", "..", "standin", "com", "resources")

# Capital letters of a 5 x 7 block font, enough for the two pictures.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
}
GLYPH_WIDTH, GLYPH_HEIGHT, GLYPH_GAP = 5, 7, 1


def text_width(text, scale_x):
    return len(text) * (GLYPH_WIDTH + GLYPH_GAP) * scale_x - GLYPH_GAP * scale_x


def draw_text(pixels, text, left, top, scale_x, scale_y, colour_at):
    """Sets the pixels of `text`; colour_at(x, y) gives the colour of each inked pixel."""
    for index, letter in enumerate(text):
        origin = left + index * (GLYPH_WIDTH + GLYPH_GAP) * scale_x
        for row, line in enumerate(GLYPHS[letter]):
            for column, mark in enumerate(line):
                if mark != "#":
                    continue
                for dy in range(scale_y):
                    for dx in range(scale_x):
                        x = origin + column * scale_x + dx
                        y = top + row * scale_y + dy
                        if 0 <= y < len(pixels) and 0 <= x < len(pixels[0]):
                            pixels[y][x] = colour_at(x, y)


def write_xpm(name, pixels, palette):
    """Writes an XPM that declares every colour of `palette`, used or not."""
    height, width = len(pixels), len(pixels[0])
    per_pixel = 1 if len(palette) <= 64 else 2
    alphabet = "".join(chr(c) for c in range(35, 127) if chr(c) not in "\\\"")
    codes = {}
    for index, colour in enumerate(palette):
        code = alphabet[index % len(alphabet)]
        if per_pixel == 2:
            code = alphabet[index // len(alphabet)] + code
        codes[colour] = code
    lines = [f"{width} {height} {len(palette)} {per_pixel}"]
    lines += [f"{codes[c]} c #{c[0]:02X}{c[1]:02X}{c[2]:02X}" for c in palette]
    lines += ["".join(codes[c] for c in row) for row in pixels]
    variable = name.replace("-", "_").replace(".", "_")
    body = ",\n".join(f'"{line}"' for line in lines)
    with open(os.path.join(HERE, name), "w", encoding="ascii") as out:
        out.write(f"/* XPM */\nstatic const char *{variable}[] = {{\n{body}\n}};\n")


def dib(pixels, palette, bits, mask_rows=0):
    """A bottom-up device-independent bitmap: its header, palette and rows, each row padded to
    four bytes; `mask_rows` more rows of an all-opaque 1-bit mask follow, as an icon has them."""
    height, width = len(pixels), len(pixels[0])
    per_byte = 8 // bits
    row_size = (width * bits + 31) // 32 * 4
    mask_row_size = (width + 31) // 32 * 4
    rows = b""
    for row in reversed(pixels):
        indices = [palette.index(colour) for colour in row]
        packed = bytearray()
        for start in range(0, width, per_byte):
            value = 0
            for index in indices[start:start + per_byte]:
                value = (value << bits) | index
            value <<= bits * (per_byte - len(indices[start:start + per_byte]))
            packed.append(value)
        rows += bytes(packed).ljust(row_size, b"\0")
    rows += b"\0" * (mask_row_size * mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height + mask_rows, 1, bits, 0, len(rows),
                         0, 0, len(palette), 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colours + rows


def true_colour_dib(pixels):
    """A bottom-up 32-bit BGRA bitmap, all opaque, with the icon's 1-bit mask after it."""
    height, width = len(pixels), len(pixels[0])
    mask_row_size = (width + 31) // 32 * 4
    rows = b"".join(struct.pack("<BBBB", b, g, r, 255) for row in reversed(pixels)
                    for r, g, b in row)
    rows += b"\0" * (mask_row_size * height)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(rows), 0, 0, 0, 0)
    return header + rows


# The sizes Windows shows a program's icon in besides the drawn 32 x 32, in true colour; the
# largest is kept as PNG, as Windows stores it.
WINDOWS_ICON_SIZES = (16, 24, 48, 256)
WINDOWS_PNG_SIZE = 256


def write_ico(folder, name, pixels, palette):
    """Writes an icon file: first the drawn picture with 4-bit colours and an opaque mask, then
    the picture scaled to each of the other sizes Windows shows."""
    images = [(len(pixels), len(palette), 4, dib(pixels, palette, 4, mask_rows=len(pixels)))]
    for size in WINDOWS_ICON_SIZES:
        scaled = resample(pixels, size)
        data = png_bytes(scaled) if size == WINDOWS_PNG_SIZE else true_colour_dib(scaled)
        images.append((size, 0, 32, data))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for size, colours, bits, image in images:
        # A size of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits,
                               len(image), offset + len(data))
        data += image
    with open(os.path.join(folder, name), "wb") as out:
        out.write(directory + entries + data)


def write_bmp(name, pixels, palette):
    """Writes an 8-bit bitmap file with the whole palette."""
    image = dib(pixels, palette, 8)
    offset = 14 + 40 + 4 * len(palette)
    with open(os.path.join(WIN32_RESOURCES, name), "wb") as out:
        out.write(struct.pack("<2sIHHI", b"BM", 14 + len(image), 0, 0, offset) + image)


def png_bytes(pixels):
    """An 8-bit RGB PNG; the same pixels always give the same bytes."""
    height, width = len(pixels), len(pixels[0])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    # Each row starts with filter type 0 (none).
    raw = b"".join(b"\0" + bytes(channel for colour in row for channel in colour)
                   for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(folder, name, pixels):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png_bytes(pixels))


def covered_cells(index, factor):
    """The source cells that new cell `index` covers when scaling by 1 / factor, each with how
    much of it lies inside."""
    low, high = index * factor, (index + 1) * factor
    return [(cell, min(high, cell + 1) - max(low, cell))
            for cell in range(math.floor(low), math.ceil(high))]


def resample(pixels, size):
    """Scales a square picture to size x size, each new pixel the area-weighted mean of the
    old pixels it covers: whole multiples stay sharp, other sizes blend at the edges."""
    factor = len(pixels) / size
    result = []
    for y in range(size):
        line = []
        for x in range(size):
            weights = [(pixels[sy][sx], wy * wx) for sy, wy in covered_cells(y, factor)
                       for sx, wx in covered_cells(x, factor)]
            total = sum(weight for _, weight in weights)
            line.append(tuple(round(sum(colour[c] * weight for colour, weight in weights) / total)
                              for c in range(3)))
        result.append(line)
    return result


# The sizes the desktop's icon theme gets the icon in.
THEME_ICON_SIZES = (16, 32, 48, 64, 128)

# The sixteen colours of the classic 4-bit palette.
SIXTEEN_COLOURS = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def draw_lettering(rows, shadow, colour):
    """32 x 32, 16 colours: rows of block letters (text, top) with a shadow, on black."""
    pixels = [[(0, 0, 0)] * 32 for _ in range(32)]
    for layer, ink in ((1, shadow), (0, colour)):
        for text, top in rows:
            left = (32 - text_width(text, 1) - 1) // 2
            draw_text(pixels, text, left + layer, top + layer, 1, 2, lambda x, y, c=ink: c)
    return pixels


def write_theme_icons(folder, prefix, pixels):
    for size in THEME_ICON_SIZES:
        write_png(folder, f"{prefix}-{size}.png", resample(pixels, size))


def draw_icon():
    """KES over TROW in green."""
    pixels = draw_lettering([("KES", 1), ("TROW", 17)], (0, 128, 0), (0, 255, 0))
    write_xpm("kestrow-icon.xpm", pixels, SIXTEEN_COLOURS)
    write_ico(WIN32_RESOURCES, "kestrow.ico", pixels, SIXTEEN_COLOURS)
    write_theme_icons(HERE, "kestrow-icon", pixels)


def draw_standin_icon():
    """JED over STAND in cyan: the stand-in editor's."""
    pixels = draw_lettering([("JED", 1), ("STAND", 17)], (0, 128, 128), (0, 255, 255))
    write_ico(STANDIN_WIN32_RESOURCES, "jed-standin.ico", pixels, SIXTEEN_COLOURS)
    write_theme_icons(STANDIN_RESOURCES, "jed-standin-icon", pixels)


def logo_palette():
    """A 256-colour palette: a copper ramp for the emblem, a steel ramp for the name, greys."""
    palette = [(0, 0, 0)]
    palette += [(round(60 + 195 * i / 99), round(25 + 130 * i / 99), round(10 + 60 * i / 99))
                for i in range(100)]
    palette += [(round(90 + 165 * i / 99), round(95 + 160 * i / 99), round(105 + 150 * i / 99))
                for i in range(100)]
    palette += [(round(255 * i / 54),) * 3 for i in range(55)]
    return palette


def draw_logo():
    """90 x 30, 256 colours: a lit pipe end as the emblem beside the name VARN WORKS."""
    palette = logo_palette()
    copper, steel = palette[1:101], palette[101:201]
    pixels = [[palette[0]] * 90 for _ in range(30)]
    centre, outer, inner = 14.5, 13.5, 6.5
    for y in range(30):
        for x in range(30):
            distance = math.hypot(x - centre, y - centre)
            if inner <= distance <= outer:
                # Light from the upper left, and a rounded wall between the two rims.
                light = 0.5 + 0.5 * ((centre - x) + (centre - y)) / (2 * outer)
                roundness = math.sin(math.pi * (distance - inner) / (outer - inner))
                shade = max(0.0, min(1.0, 0.25 + 0.75 * light * roundness))
                pixels[y][x] = copper[round(shade * 99)]

    for text, top in (("VARN", 1), ("WORKS", 16)):
        def steel_at(_x, y, top=top):
            return steel[round(99 * (1 - (y - top) / (2 * GLYPH_HEIGHT - 1)))]

        draw_text(pixels, text, 31, top, 2, 2, steel_at)
    write_xpm("varn-logo.xpm", pixels, palette)
    write_bmp("varn-logo.bmp", pixels, palette)


if __name__ == "__main__":
    draw_icon()
    draw_standin_icon()
    draw_logo()
