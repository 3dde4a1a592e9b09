#!/usr/bin/env python3
"""Writes the seed corpora of the wav, png, ttf and prefs fuzz targets into tests/fuzz/corpus/, and
the deeply nested seeds of the json and template targets.

Each seed is small (most well below 8 KiB; the nested ones 100,000 levels deep, within the fuzzer's
1 MiB input limit) and reaches a different branch
of its reader: every sample format, chunk and colour type, the fonts of the font reader's tests
(tests/data/fonts), and stores in each state the opener tells apart. Run it again after changing it; the files are named by their content."""
import hashlib
import os
import sqlite3
import struct
import sys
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

# The fonts of the font reader's tests: a sound one (format 4 and 12 maps, a simple and a composite
# glyph, a kerning pair) and its damaged variants, plus the sound one inside a collection.
sys.dont_write_bytecode = True  # no __pycache__ beside the test data
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "fonts"))
import make_fonts  # noqa: E402

for data in make_fonts.CASES.values():
    save("ttf", data)
sound = make_fonts.CASES["sound"]
# A one-font collection: the font's table offsets count from the start of the file.
count = struct.unpack(">H", sound[4:6])[0]
moved = bytearray(sound)
for t in range(count):
    at = 12 + 16 * t + 8
    moved[at:at + 4] = struct.pack(">I", struct.unpack(">I", sound[at:at + 4])[0] + 16)
save("ttf", b"ttcf" + struct.pack(">III", 0x00010000, 1, 16) + bytes(moved))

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


# ---- Deep nesting (json, template) --------------------------------------------------------------
# Arrays and objects 100,000 deep, inside a component's fields, an override and a plain value:
# the readers must refuse them with an error, never by overflowing the stack.

DEEP = 100000
deep_arrays = b"[" * DEEP + b"]" * DEEP
deep_objects = b'{"a":' * DEEP + b"1" + b"}" * DEEP
save("json", deep_arrays)
save("json", b'{"v":' + deep_objects + b"}")
save("template", b'{"components":[{"type":"Spinner","fields":{"speed":' + deep_arrays + b"}}]}")
save("template", b'{"template":"t","overrides":[{"path":"","type":"Spinner","fields":{"x":' + deep_objects + b"}}]}")
save("template", b'{"name":"a","name":"b"}')
