#!/usr/bin/env python3
"""Turns a 24- or 32-bit X window dump (xwd) on standard input into a PNG on standard output.

netpbm's xwdtopnm misreads the byte order of the dumps that Xvfb makes, so the window test
reads them itself: the header's own byte order and colour masks say where each channel is."""
import struct
import sys
import zlib

data = sys.stdin.buffer.read()
fields = struct.unpack('>25I', data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
masks = fields[14:17]
ncolors = fields[19]
if bits_per_pixel != 32:
    sys.exit('xwd_to_png.py: only 32 bits a pixel are read, not %d' % bits_per_pixel)
order = 'little' if byte_order == 0 else 'big'
shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
pixels = data[header_size + ncolors * 12:]
rows = []
for y in range(height):
    line = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
    row = bytearray(b'\0')
    for x in range(width):
        value = int.from_bytes(line[x * 4:x * 4 + 4], order)
        row += bytes((value >> shift) & 255 for shift in shifts)
    rows.append(bytes(row))


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
sys.stdout.buffer.write(png)
