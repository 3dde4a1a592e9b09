#!/usr/bin/env python3
"""Writes the small TrueType fonts of the font reader's tests into this directory: one sound
font, and variants each damaged the way a fuzzer found or a check guards against. Run it again
after changing it; tests/engine/canvas/font_face_test.cpp lists what each must do."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def simple_glyph(contours, box=None):
    """contours: lists of (x, y, on_curve); coordinates written as 16-bit deltas."""
    points = [p for c in contours for p in c]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    box = box or (min(xs), min(ys), max(xs), max(ys))
    out = struct.pack(">hhhhh", len(contours), *box)
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    out += bytes(1 if on else 0 for _, _, on in points)
    x = y = 0
    for px, _, _ in points:
        out += struct.pack(">h", px - x)
        x = px
    for _, py, _ in points:
        out += struct.pack(">h", py - y)
        y = py
    return out + (b"\0" if len(out) & 1 else b"")


def composite_glyph(parts, box=(0, 0, 600, 700)):
    """parts: (glyph index, dx, dy) placed by 16-bit offsets."""
    out = struct.pack(">hhhhh", -1, *box)
    for i, (glyph, dx, dy) in enumerate(parts):
        flags = 0x0001 | 0x0002 | (0x0020 if i + 1 < len(parts) else 0)
        out += struct.pack(">HHhh", flags, glyph, dx, dy)
    return out


TRIANGLE = simple_glyph([[(0, 0, True), (250, 700, True), (500, 0, True)]])


def cmap4(pairs):
    """Format 4 for (code, glyph) pairs, one segment each, plus the closing segment."""
    segs = [(c, c, (g - c) & 0xFFFF) for c, g in sorted(pairs)] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    search = 2 ** (n.bit_length() - 1)
    body = struct.pack(">HHHH", n * 2, search * 2, search.bit_length() - 1, n * 2 - search * 2)
    body += b"".join(struct.pack(">H", e) for _, e, _ in segs) + b"\0\0"
    body += b"".join(struct.pack(">H", s) for s, _, _ in segs)
    body += b"".join(struct.pack(">H", d) for _, _, d in segs)
    body += b"\0\0" * n
    return struct.pack(">HHH", 4, 6 + len(body), 0) + body


def cmap12(groups, count=None):
    body = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups) if count is None else count) + body


def cmap(subtables):
    """subtables: (platform, encoding, bytes)."""
    head = struct.pack(">HH", 0, len(subtables))
    offset = 4 + 8 * len(subtables)
    records, data = b"", b""
    for platform, encoding, table in subtables:
        records += struct.pack(">HHI", platform, encoding, offset + len(data))
        data += table
    return head + records + data


def kern(pairs):
    body = struct.pack(">HHHH", len(pairs), 6, 0, 0) + b"".join(struct.pack(">HHh", *p) for p in pairs)
    return struct.pack(">HH", 0, 1) + struct.pack(">HHH", 0, 6 + len(body), 1) + body


def gpos_pair_classes(class1, class2, lookup_offset=None):
    """A GPOS table with one pair-adjustment lookup by classes (format 2, x advance only)."""
    coverage = struct.pack(">HHH", 1, 1, 1)  # glyph 1
    classdef = struct.pack(">HHH", 1, 1, 1) + struct.pack(">H", 0)
    sub = struct.pack(">HHHHHHHH", 2, 16, 4, 0, 16 + len(coverage), 16 + len(coverage), class1, class2)
    sub += coverage + classdef + b"\0\0" * min(class1 * class2, 4)
    lookup = struct.pack(">HHHH", 2, 0, 1, 8) + sub
    lookups = struct.pack(">HH", 1, 4 if lookup_offset is None else lookup_offset) + lookup
    return struct.pack(">HHHHH", 1, 0, 0, 0, 10) + lookups


def font(glyphs=None, cmap_table=None, upem=1000, hmetrics=None, loca=None, tables=None, drop=()):
    glyphs = glyphs if glyphs is not None else [b"", TRIANGLE, composite_glyph([(1, 100, 0)])]
    offsets, glyf = [0], b""
    for g in glyphs:
        glyf += g
        offsets.append(len(glyf))
    if loca:
        offsets = loca(offsets)
    n = len(glyphs)
    hmetrics = n if hmetrics is None else hmetrics
    t = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, upem, 0, 0, 0, -200, 600, 800,
                             0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 90, 600, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, hmetrics),
        b"maxp": struct.pack(">IH", 0x00005000, n),
        b"hmtx": b"".join(struct.pack(">Hh", 500 + 10 * i, 0) for i in range(hmetrics)) + b"\0\0" * (n - hmetrics),
        b"loca": b"".join(struct.pack(">I", o) for o in offsets),
        b"glyf": glyf,
        # stb_truetype reads the last Microsoft Unicode map: the full one (format 12) after the BMP one.
        b"cmap": cmap_table if cmap_table is not None else cmap([(3, 1, cmap4([(0x41, 1), (0x42, 2)])),
                                                                (3, 10, cmap12([(0x41, 0x42, 1), (0x1F600, 0x1F600, 1)]))]),
        b"kern": kern([(1, 2, -80)]),
    }
    t.update(tables or {})
    for tag in drop:
        t.pop(tag, None)
    tags = sorted(t)
    out = struct.pack(">IHHHH", 0x00010000, len(tags), 64, 2, len(tags) * 16 - 64)
    offset = 12 + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        directory += tag + struct.pack(">III", 0, offset + len(body), len(t[tag]))
        body += t[tag] + b"\0" * (-len(t[tag]) % 4)
    return out + directory + body


def chain(length):
    """Glyph k is glyph k - 1 moved; glyph 1 is the triangle."""
    return [b"", TRIANGLE] + [composite_glyph([(k - 1, 10, 0)]) for k in range(2, length + 2)]


def fan(width, depth):
    """Glyph k is `width` copies of glyph k - 1."""
    return [b"", TRIANGLE] + [composite_glyph([(k - 1, 10 * i, 0) for i in range(width)]) for k in range(2, depth + 2)]


CASES = {
    "sound": font(),
    "cmap_format_2": font(cmap_table=cmap([(3, 1, struct.pack(">HHH", 2, 518, 0) + b"\0" * 512)])),
    "em_of_zero": font(upem=0),
    "cmap12_glyph_beyond_16_bits": font(cmap_table=cmap([(3, 10, cmap12([(0x1F600, 0x1F609, 0xFFFF)]))])),
    "cmap12_groups_beyond_file": font(cmap_table=cmap([(3, 10, cmap12([(0x1F600, 0x1F600, 1)], count=0x10000000))])),
    "inverted_box": font(glyphs=[b"", simple_glyph([[(0, 0, True), (250, 700, True), (500, 0, True)]], box=(500, 0, 0, 700))]),
    "composite_of_itself": font(glyphs=[b"", TRIANGLE, composite_glyph([(1, 0, 0), (2, 100, 0)])]),
    "composites_nested_too_deep": font(glyphs=chain(40)),
    "composite_of_too_many_parts": font(glyphs=fan(24, 5)),
    "glyph_outside_glyf": font(loca=lambda o: o[:1] + [o[1] + 100000] + o[2:]),
    "gpos_lookup_outside": font(tables={b"GPOS": gpos_pair_classes(1, 1, lookup_offset=0xFFF0)}),
    "gpos_class_pairs_outside": font(tables={b"GPOS": gpos_pair_classes(4000, 4000)}),
    "gpos_sound": font(tables={b"GPOS": gpos_pair_classes(2, 2)}),
    "cff_outlines": font(drop=(b"glyf", b"loca"), tables={b"CFF ": b"\x01\x00\x04\x02" + b"\0" * 12}),
    "no_horizontal_metrics": font(hmetrics=0),
    # The last contour is one point off the curve: stb_truetype reads the point after it.
    "last_point_off_curve": font(glyphs=[b"", simple_glyph([[(0, 0, True), (250, 700, True), (500, 0, True)], [(250, 300, False)]],
                                                          box=(0, 0, 500, 700))]),
}

if __name__ == "__main__":
    for name, data in CASES.items():
        with open(os.path.join(HERE, name + ".ttf"), "wb") as f:
            f.write(data)
