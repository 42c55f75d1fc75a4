#!/usr/bin/env python3
"""Makes the application's font: the given face of a font file cut down to
the characters of GB 2312 (simplified Chinese as everyday text uses it),
ASCII, CJK punctuation and full-width forms, under a family name of its own,
so that it sits beside the full font (which draws whatever it lacks) instead
of standing in for it. A glyph is read from the font file's pages when first
drawn, and each read maps the pages around it as well: in a file a quarter
the size, the home screen's glyphs bring a quarter of the pages.

  SubsetFont.py HB_SUBSET SOURCE FACE FAMILY OUTPUT
"""
import os
import struct
import subprocess
import sys
import tempfile


def characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for hi in range(0xA1, 0xF8):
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
    with tempfile.TemporaryDirectory() as tmp:
        text = os.path.join(tmp, "text.txt")
        cut = os.path.join(tmp, "cut.ttf")
        with open(text, "w", encoding="utf-8") as f:
            f.write(characters())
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
