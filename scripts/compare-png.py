#!/usr/bin/env python3
"""Compares two PNG pictures of the same size (8 or 16 bits, RGB or RGBA):
prints the largest and the mean absolute difference of premultiplied RGBA in
0..255 levels and how many pixels differ by more than one level; exits 1 when
a pixel differs by more than LEVELS (default 1). Standard library only."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG')
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat.append(body)
        pos += 12 + length
    width, height, bits, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    if interlace or bits not in (8, 16):
        raise SystemExit(f'{path}: interlaced or {bits}-bit pictures are not handled')
    step = channels * bits // 8
    stride = width * step
    raw = zlib.decompress(b''.join(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    scale = 255.0 / (65535.0 if bits == 16 else 255.0)
    pixels = []
    for line in rows:
        values = (struct.unpack(f'>{width * channels}H', bytes(line)) if bits == 16 else line)
        for x in range(width):
            v = [values[x * channels + k] * scale for k in range(channels)]
            if channels < 3:
                v = [v[0], v[0], v[0]] + v[1:]
            r, g, b = v[0], v[1], v[2]
            a = v[3] if len(v) == 4 else 255.0
            pixels.append((r * a / 255.0, g * a / 255.0, b * a / 255.0, a))
    return width, height, pixels


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit('usage: compare-png.py A.png B.png [LEVELS]')
    limit = float(sys.argv[3]) if len(sys.argv) == 4 else 1.0
    wa, ha, a = read_png(sys.argv[1])
    wb, hb, b = read_png(sys.argv[2])
    if (wa, ha) != (wb, hb):
        print(f'sizes differ: {wa}x{ha} and {wb}x{hb}')
        return 1
    largest, total, over = 0.0, 0.0, 0
    for p, q in zip(a, b):
        d = max(abs(p[k] - q[k]) for k in range(4))
        total += sum(abs(p[k] - q[k]) for k in range(4)) / 4.0
        largest = max(largest, d)
        if d > 1.0 + 1e-9:
            over += 1
    print(f'max {largest:.2f} mean {total / len(a):.4f} pixels>1 {over}')
    return 1 if largest > limit + 1e-9 else 0


if __name__ == '__main__':
    sys.exit(main())
