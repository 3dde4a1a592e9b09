#!/usr/bin/env python3
"""Writes the seed corpora of the wav, png, ttf and prefs fuzz targets into tests/fuzz/corpus/.

Each seed is small (well below the fuzzer's 8 KiB input limit) and reaches a different branch
of its reader: every sample format, chunk and colour type, a simple and a composite glyph with
format 4 and 12 character maps and a kerning pair, and stores in each state the opener tells
apart. Run it again after changing it; the files are named by their content."""
import hashlib
import os
import sqlite3
import struct
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")


def save(target, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)


# ---- WAV ----------------------------------------------------------------------------------------

def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def wav(code, channels, rate, bits, data, extra=b"", extensible=False):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else code, channels, rate, rate * align, align, bits)
    if extensible:
        fmt += struct.pack("<HHI", 22, bits, 0) + struct.pack("<H", code) + b"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
    body = b"WAVE" + chunk(b"fmt ", fmt) + extra + chunk(b"data", data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


save("wav", wav(1, 1, 8000, 8, bytes([0, 64, 128, 192, 255])))
save("wav", wav(1, 2, 22050, 16, struct.pack("<8h", 0, 1, -1, 32767, -32768, 100, -100, 5)))
save("wav", wav(1, 1, 48000, 24, bytes([0, 0, 0x80, 0xff, 0xff, 0x7f, 1, 2, 3])))
save("wav", wav(3, 1, 44100, 32, struct.pack("<4f", 0.0, 0.5, -1.0, 1.0)))
save("wav", wav(1, 2, 44100, 16, struct.pack("<4h", 1, 2, 3, 4), extensible=True))
save("wav", wav(1, 1, 8000, 16, struct.pack("<2h", 7, -7), extra=chunk(b"LIST", b"INFOISFT\x03\x00\x00\x00ab\x00")))
save("wav", wav(1, 8, 384000, 8, bytes(range(16))))

# ---- PNG ----------------------------------------------------------------------------------------

def png_chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xffffffff)


def png(width, height, depth, colour, rows, extra=b"", interlace=0):
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)) +
            extra + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


save("png", png(1, 1, 8, 6, [b"\xff\x00\x00\x80"]))
save("png", png(3, 2, 8, 2, [b"\x00\x00\x00\xff\xff\xff\x10\x20\x30", b"\x01\x02\x03\x04\x05\x06\x07\x08\x09"]))
save("png", png(4, 1, 8, 3, [b"\x00\x01\x02\x01"],
                extra=png_chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00\x00\x00\xff") + png_chunk(b"tRNS", b"\x80")))
save("png", png(8, 2, 1, 0, [b"\xa5", b"\x5a"]))
save("png", png(2, 2, 16, 4, [b"\x00\x10\x00\x20\x00\x30\x00\x40", b"\xff\xff\x00\x00\x80\x00\x80\x00"]))
save("png", png(5, 5, 8, 0, [bytes([i * 40 + j for j in range(5)]) for i in range(5)], interlace=1))

# ---- TTF ----------------------------------------------------------------------------------------

def ttf(base=0):
    # Glyphs: 0 .notdef (empty), 1 'A' (a triangle), 2 'B' (composite: 'A' moved right).
    triangle = struct.pack(">hhhhh", 1, 0, 0, 500, 700) + struct.pack(">H", 2) + struct.pack(">H", 0)
    triangle += bytes([0x01, 0x01, 0x01])  # on-curve points, 16-bit coordinates follow
    triangle += struct.pack(">hhh", 0, 250, 250) + struct.pack(">hhh", 0, 700, -700)
    composite = struct.pack(">hhhhh", -1, 0, 0, 600, 700) + struct.pack(">HHbb", 0x0002 | 0x0000, 1, 100, 0)
    glyphs = [b"", triangle + (b"\0" if len(triangle) & 1 else b""), composite]
    glyf, loca = b"", [0]
    for g in glyphs:
        glyf += g
        loca.append(len(glyf))
    tables = {}
    tables[b"head"] = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000, 0, 0,
                                  0, 0, 600, 700, 0, 8, 2, 1, 0)
    tables[b"hhea"] = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 90, 600, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 3)
    tables[b"maxp"] = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 3, 3, 1, 3, 1, 2, 0, 0, 0, 0, 0, 0, 1, 1)
    tables[b"hmtx"] = struct.pack(">hhhhhh", 500, 0, 520, 0, 620, 0)
    tables[b"loca"] = struct.pack(">" + "I" * len(loca), *loca)
    tables[b"glyf"] = glyf
    # cmap: format 4 ('A' -> 1, 'B' -> 2) and format 12 (U+1F600 -> 1).
    seg = [(0x41, 0x42, -0x40), (0xFFFF, 0xFFFF, 1)]
    f4 = struct.pack(">HHHHHH", 4, 0, 0, len(seg) * 2, 4, 1)
    f4 += b"".join(struct.pack(">H", e) for _, e, _ in seg) + b"\0\0"
    f4 += b"".join(struct.pack(">H", s) for s, _, _ in seg)
    f4 += b"".join(struct.pack(">h", d) for _, _, d in seg)
    f4 += b"\0\0" * len(seg)
    f4 = f4[:2] + struct.pack(">H", len(f4)) + f4[4:]
    f12 = struct.pack(">HHIII", 12, 0, 28, 0, 1) + struct.pack(">III", 0x1F600, 0x1F600, 1)
    cmap = struct.pack(">HH", 0, 2) + struct.pack(">HHI", 3, 1, 20) + struct.pack(">HHI", 3, 10, 20 + len(f4))
    tables[b"cmap"] = cmap + f4 + f12
    tables[b"kern"] = struct.pack(">HH", 0, 1) + struct.pack(">HHH", 0, 6 + 8 + 6, 1) + struct.pack(">HHHH", 1, 6, 0, 0) + \
        struct.pack(">HHh", 1, 2, -80)
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x00010000, len(tags), 64, 2, len(tags) * 16 - 64)
    offset = base + 12 + 16 * len(tags)  # table offsets count from the start of the file
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += tag + struct.pack(">III", 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + directory + body


font = ttf()
save("ttf", font)
save("ttf", b"ttcf" + struct.pack(">III", 0x00010000, 1, 16) + ttf(base=16))  # a one-font collection

# ---- preference stores --------------------------------------------------------------------------

def store(setup):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "prefs.sqlite3")
        db = sqlite3.connect(path)
        db.execute("PRAGMA page_size = 512")
        setup(db)
        db.commit()
        db.close()
        with open(path, "rb") as f:
            return f.read()


def brightfold(db, rows=(), version=1, app=1111904338):
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
               "('int', 'float', 'string')), value NOT NULL)")
    db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", rows)
    db.execute(f"PRAGMA application_id = {app}")
    db.execute(f"PRAGMA user_version = {version}")


save("prefs", b"")
save("prefs", b"not a database at all")
save("prefs", store(lambda db: db.execute("PRAGMA user_version = 0")))
save("prefs", store(lambda db: brightfold(db, [("coins", "int", 12), ("volume", "float", 0.5), ("name", "string", "x")])))
save("prefs", store(lambda db: brightfold(db, [("level", "int", 3)], version=2)))
save("prefs", store(lambda db: brightfold(db, [], app=7)))
save("prefs", store(lambda db: db.execute("CREATE TABLE prefs(a, b)") and db.execute("PRAGMA application_id = 1111904338")
                    and db.execute("PRAGMA user_version = 1")))
wal = bytearray(store(lambda db: brightfold(db, [("k", "string", "v" * 40)])))
wal[18] = wal[19] = 2  # the header's WAL-mode bytes
save("prefs", bytes(wal))
cut = store(lambda db: brightfold(db, [(f"key{i}", "int", i) for i in range(60)]))
save("prefs", cut[: len(cut) // 2])
