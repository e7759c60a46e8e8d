#!/usr/bin/env python3
# Writes the broken files of tests/badinput/files/ (committed; rerun only to change them). Each file is
# damaged in one way a real file gets damaged: cut short, zero-sized, an odd header, plain garbage.
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "files")


def bmp(width, height, bits, pixels=b"", compression=0, palette=b"", header_size=40, masks=b""):
    info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression, len(pixels),
                       2835, 2835, len(palette) // 4, 0)
    info += masks
    info += b"\0" * (header_size - len(info)) if header_size > len(info) else b""
    offset = 14 + len(info) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def rows24(width, height, colour):
    row = bytes(colour[::-1]) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    return row * height


def one_bit(width, height):
    # Left half palette entry 1 (red), right half entry 0 (blue); rows padded to 4 bytes.
    bits = "".join("1" if x < width // 2 else "0" for x in range(width))
    bits += "0" * ((32 - len(bits) % 32) % 32)
    row = int(bits, 2).to_bytes(len(bits) // 8, "big")
    palette = bytes([255, 0, 0, 0]) + bytes([0, 0, 255, 0])  # BGRA: blue, red
    return bmp(width, height, 1, row * height, palette=palette)


def wave(seconds=0.05, rate=8000):
    samples = bytes((i * 7) & 0xFF for i in range(int(seconds * rate)))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    os.makedirs(OUT, exist_ok=True)
    good = bmp(20, 20, 24, rows24(20, 20, (0, 200, 0)))
    files = {
        "empty.bmp": b"",
        "header_only.bmp": good[:20],
        "truncated_pixels.bmp": good[: 54 + len(rows24(20, 20, (0, 0, 0))) // 2],
        "zero_by_zero.bmp": bmp(0, 0, 24),
        "one_bit.bmp": one_bit(20, 20),
        "seven_bit.bmp": bmp(20, 20, 7, b"\x55" * 80),
        "bitfields32_no_masks.bmp": bmp(4, 4, 32, b"\x80" * 64, compression=3, masks=b"\0" * 12, header_size=52),
        # Colour masks: one run of bits each is read whatever the layout (10-10-10 here, which SDL refuses
        # with "Unknown pixel format"); a mask with a hole, one past a 16-bit pixel and a file cut inside
        # its masks are refused.
        "bitfields32_10_10_10.bmp": bmp(4, 4, 32, struct.pack("<I", (1023 << 20) | (512 << 10) | 1) * 16,
                                        compression=3, masks=struct.pack("<III", 0x3FF00000, 0xFFC00, 0x3FF)),
        "bitfields32_mask_with_hole.bmp": bmp(4, 4, 32, b"\x80" * 64, compression=3,
                                              masks=struct.pack("<III", 0x00FF00FF, 0xFF00, 0xFF000000)),
        "bitfields16_mask_past_16_bits.bmp": bmp(4, 4, 16, b"\x80" * 32, compression=3,
                                                 masks=struct.pack("<III", 0xF800, 0x1F0000, 0x1F)),
        "alphabitfields_cut_in_masks.bmp": bmp(4, 4, 32, compression=6, masks=struct.pack("<II", 0xFF0000, 0xFF00)),
        "huge_dimensions.bmp": bmp(100000, 100000, 32, b"\x11" * 64),
        # An OS/2 header cut after its 65535 x 65535 sizes: once too short to be checked, SDL asked for 16 GB.
        "os2_header_cut.bmp": b"BM*\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xff\xff\xff\xff\x01\x01\x01",
        "negative_width.bmp": bmp(-20, 20, 24, rows24(20, 20, (1, 2, 3))),
        "text.bmp": b"This is not a picture.\n",
        "empty.wav": b"",
        "riff_only.wav": wave()[:12],
        "cut_in_fmt.wav": wave()[:30],
        "no_data_chunk.wav": wave()[:36],
        "cut_in_data.wav": wave()[:44 + 100],
        "garbage_skin.ini": b"[Skin]\r\nIdleBGColor=lots,of,red\r\n\x00\xff\xfe[[[[\r\nGameZoneBox=\x01\x02\r\n",
        "garbage_config.ini": b"\xff\xfe\x00[Display\r\nSkin=\x00\x01\x02\r\n==\r\n[GamePlay]\r\nPrefill=99999999999999\r\n"
                              b"StartingSpeed=-2147483648\r\nDifficulty=\xe9\xe9\r\nGameStyle=Vantor\x00\r\n",
        "binary_scores.dat": bytes((i * 37 + 11) & 0xFF for i in range(512)) + b"\r\n3,\x00\xff,10,1,1\r\n",
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
