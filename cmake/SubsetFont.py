#!/usr/bin/env python3
"""Makes the application's font: the given face of a font file cut down to
the characters everyday simplified Chinese uses (the 3,755 of GB 2312's first
level, which carry nearly all running text, with its punctuation and
symbols), ASCII, CJK punctuation, full-width forms and every character of the
application's own texts (read from the source folders given), under a family
name of its own, so that it sits beside the full font (which draws whatever
it lacks) instead of standing in for it. A glyph is read from the font file's
pages when first drawn, and each read maps the pages around it as well: in a
file a sixth the size, the home screen's glyphs bring a sixth of the pages.

  SubsetFont.py HB_SUBSET SOURCE FACE FAMILY OUTPUT [SOURCE_FOLDER...]
"""
import os
import struct
import subprocess
import sys
import tempfile


def own_texts(folders):
    """The characters beyond ASCII in the application's C++ sources."""
    chars = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(c for c in f.read() if ord(c) > 0x7F)
    return chars


def characters(folders):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update(own_texts(folders))
    # GB 2312 rows 1-9 (punctuation, symbols, full-width forms) and 16-55
    # (the first level of characters).
    for hi in list(range(0xA1, 0xAA)) + list(range(0xB0, 0xD8)):
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    chars.update(chr(c) for c in range(0x3000, 0x3040))  # CJK punctuation
    chars.update(chr(c) for c in range(0xFF00, 0xFFF0))  # full-width forms
    return "".join(sorted(chars))


def renamed(name, family):
    """The name table with every family, full and PostScript name replaced."""
    fmt, count, storage = struct.unpack(">HHH", name[:6])
    values = {1: family, 3: family, 4: family, 6: family.replace(" ", ""), 16: family, 18: family, 21: family}
    records, strings = [], b""
    for i in range(count):
        pid, eid, lid, nid, length, offset = struct.unpack(">HHHHHH", name[6 + 12 * i:18 + 12 * i])
        text = name[storage + offset:storage + offset + length]
        if nid in values:
            text = values[nid].encode("utf-16-be" if pid in (0, 3) else "latin-1")
        records.append((pid, eid, lid, nid, len(text), len(strings)))
        strings += text
    out = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    for r in records:
        out += struct.pack(">HHHHHH", *r)
    return out + strings


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def rebuild(font, family):
    version, count = struct.unpack(">IH", font[:6])
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag] = font[offset:offset + length]
    tables[b"name"] = renamed(tables[b"name"], family)
    head = bytearray(tables[b"head"])
    head[8:12] = b"\0\0\0\0"
    tables[b"head"] = bytes(head)
    tags = sorted(tables)
    power = 1
    while power * 2 <= len(tags):
        power *= 2
    out = struct.pack(">IHHHH", version, len(tags), power * 16, power.bit_length() - 1,
                      len(tags) * 16 - power * 16)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    whole = bytearray(out + body)
    head_at = struct.unpack(">I", out[12 + 16 * tags.index(b"head") + 8:12 + 16 * tags.index(b"head") + 12])[0]
    whole[head_at + 8:head_at + 12] = struct.pack(">I", (0xB1B0AFBA - checksum(bytes(whole))) & 0xFFFFFFFF)
    return bytes(whole)


def main():
    hb_subset, source, face, family, output = sys.argv[1:6]
    folders = sys.argv[6:]
    with tempfile.TemporaryDirectory() as tmp:
        text = os.path.join(tmp, "text.txt")
        cut = os.path.join(tmp, "cut.ttf")
        with open(text, "w", encoding="utf-8") as f:
            f.write(characters(folders))
        subprocess.run([hb_subset, source, "--face-index=" + face, "--text-file=" + text,
                        "--name-IDs=*", "--name-languages=*", "-o", cut], check=True)
        with open(cut, "rb") as f:
            font = f.read()
    data = rebuild(font, family)
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output + ".part", "wb") as f:
        f.write(data)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()
