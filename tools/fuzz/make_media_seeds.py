#!/usr/bin/env python3
"""Writes the seeds of fuzz_pictures and fuzz_sounds (tools/fuzz/seeds/pictures, seeds/sounds): small
good files of each kind the readers know, and the damage that matters to them: cut headers, cut data,
absurd sizes, formats they do not know, and a good file of the other kind. Run once; the files are
committed, so the seeds stay the same from run to run."""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.abspath(__file__))
BADINPUT = os.path.join(ROOT, "..", "..", "tests", "badinput", "files")


def bmp(width, height, bits, pixels, palette=b"", compression=0, header=40, masks=b"", offset=None,
        colours_used=None, size_field=None):
    if header == 12:
        info = struct.pack("<IHHHH", 12, width & 0xFFFF, height & 0xFFFF, 1, bits)
    else:
        used = len(palette) // 4 if colours_used is None else colours_used
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                           used, 0)
        info += masks
        info += b"\0" * (header - len(info)) if header > len(info) else b""
    off = 14 + len(info) + len(palette) if offset is None else offset
    size = 14 + len(info) + len(palette) + len(pixels)
    head = b"BM" + struct.pack("<IHHI", size if size_field is None else size_field, 0, 0, off)
    return head + info + palette + pixels


def rows(width, height, bits, fill):
    stride = ((width * bits + 31) // 32) * 4
    out = bytearray()
    for y in range(height):
        row = bytearray(fill(x, y) & 255 for x in range(stride))
        out += row
    return bytes(out)


def pictures():
    s = {}
    grey = b"".join(struct.pack("<BBBB", i * 17, 255 - i * 17, i * 5, 0) for i in range(16))
    pal256 = b"".join(struct.pack("<BBBB", i, 255 - i, (i * 7) & 255, 0) for i in range(256))
    s["good_24bit_8x8.bmp"] = bmp(8, 8, 24, rows(8, 8, 24, lambda x, y: (x * 13 + y * 31) & 255))
    s["good_8bit_16x16.bmp"] = bmp(16, 16, 8, rows(16, 16, 8, lambda x, y: (x + y * 16) & 255), pal256)
    s["good_4bit_topdown.bmp"] = bmp(10, -6, 4, rows(10, 6, 4, lambda x, y: (x * 3 + y) & 255), grey)
    s["good_1bit_os2.bmp"] = bmp(12, 5, 1, rows(12, 5, 1, lambda x, y: 0xA5 if y % 2 else 0x5A),
                                 b"\0\0\0\xff\xff\xff", header=12)
    s["good_32bit_bitfields.bmp"] = bmp(4, 4, 32, rows(4, 4, 32, lambda x, y: x * 40 + y),
                                        compression=3, masks=struct.pack("<III", 0xFF0000, 0xFF00, 0xFF))
    s["good_16bit_565.bmp"] = bmp(6, 3, 16, rows(6, 3, 16, lambda x, y: x * 21 + y),
                                  compression=3, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
    s["good_32bit_v5_alpha.bmp"] = bmp(3, 3, 32, rows(3, 3, 32, lambda x, y: 0x80 + x),
                                       compression=3, header=124,
                                       masks=struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000))
    rle8 = bytes([3, 1, 2, 7, 0, 0, 5, 2, 0, 2, 1, 1, 0, 3, 4, 5, 6, 0, 0, 1])
    s["good_rle8.bmp"] = bmp(5, 3, 8, rle8, pal256[:64], compression=1)
    rle4 = bytes([4, 0x12, 0, 0, 6, 0x34, 0, 0, 0, 4, 0x56, 0x78, 0, 1])
    s["good_rle4.bmp"] = bmp(6, 2, 4, rle4, grey, compression=2)
    # An RLE run that claims more than the row and a delta past the picture.
    s["rle8_overrun.bmp"] = bmp(4, 2, 8, bytes([200, 9, 0, 2, 90, 90, 0, 0, 0, 1]), pal256[:16], compression=1)
    good = s["good_8bit_16x16.bmp"]
    s["cut_header.bmp"] = good[:30]
    s["cut_palette.bmp"] = good[:54 + 300]
    s["cut_data.bmp"] = good[:len(good) - 100]
    # Absurd sizes: far past the game's limit, just past it, at it, and the extremes of the fields.
    s["absurd_100000x100000.bmp"] = bmp(100000, 100000, 24, rows(4, 2, 24, lambda x, y: 1))
    s["absurd_just_over.bmp"] = bmp(4096, 4097, 8, rows(4, 2, 8, lambda x, y: 1), grey)
    s["absurd_at_limit.bmp"] = bmp(4096, -4096, 1, rows(4, 2, 1, lambda x, y: 1), b"\0\0\0\0\xff\xff\xff\0")
    s["absurd_widest_row.bmp"] = bmp(0x7FFFFFFF, 1, 32, rows(2, 1, 32, lambda x, y: 1))
    s["absurd_most_negative.bmp"] = bmp(1, -0x80000000, 24, rows(1, 1, 24, lambda x, y: 1))
    s["absurd_os2_65535.bmp"] = bmp(65535, 65535, 24, rows(2, 2, 24, lambda x, y: 1), header=12)
    s["absurd_palette_count.bmp"] = bmp(4, 4, 8, rows(4, 4, 8, lambda x, y: 255), pal256[:32],
                                        colours_used=0xFFFFFFFF)
    s["absurd_pixel_offset.bmp"] = bmp(4, 4, 24, rows(4, 4, 24, lambda x, y: 9), offset=0xFFFFFFF0)
    s["absurd_header_size.bmp"] = bmp(4, 4, 24, rows(4, 4, 24, lambda x, y: 9), header=40)[:14] + \
        struct.pack("<I", 0x7FFFFFF0) + bmp(4, 4, 24, rows(4, 4, 24, lambda x, y: 9))[18:]
    # Formats the reader does not know.
    s["wrong_depth_7.bmp"] = bmp(4, 4, 7, rows(4, 4, 8, lambda x, y: 1), grey)
    s["wrong_compression.bmp"] = bmp(4, 4, 24, rows(4, 4, 24, lambda x, y: 1), compression=99)
    s["wrong_jpeg_inside.bmp"] = bmp(2, 2, 0, b"\xff\xd8\xff\xe0" + b"\0" * 20, compression=4)
    s["wrong_header_size_20.bmp"] = bmp(4, 4, 24, rows(4, 4, 24, lambda x, y: 1), header=40)[:14] + \
        struct.pack("<I", 20) + bmp(4, 4, 24, rows(4, 4, 24, lambda x, y: 1))[18:]
    s["wrong_png.bmp"] = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0)
    s["wrong_is_a_wave.bmp"] = sounds()["good_pcm16_mono.wav"]
    return s


def wave(fmt_tag, channels, rate, bits, samples, extra=b"", block=None, chunks=None, riff_size=None,
         data_size=None, fmt_size=None):
    block = channels * max(bits, 8) // 8 if block is None else block
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block & 0xFFFFFFFF, block, bits)
    if extra:
        fmt += struct.pack("<H", len(extra)) + extra
    body = b"WAVE"
    for cid, payload, length in (chunks or []):
        body += cid + struct.pack("<I", len(payload) if length is None else length) + payload
    body += b"fmt " + struct.pack("<I", len(fmt) if fmt_size is None else fmt_size) + fmt
    body += b"data" + struct.pack("<I", len(samples) if data_size is None else data_size) + samples
    if len(samples) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


def sounds():
    s = {}
    pcm16 = b"".join(struct.pack("<h", ((i * 1237) % 4000) - 2000) for i in range(100))
    s["good_pcm16_mono.wav"] = wave(1, 1, 8000, 16, pcm16)
    s["good_pcm8_stereo.wav"] = wave(1, 2, 22050, 8, bytes((i * 7) & 255 for i in range(160)))
    s["good_pcm24.wav"] = wave(1, 1, 44100, 24, bytes((i * 11) & 255 for i in range(150)))
    s["good_pcm32.wav"] = wave(1, 2, 48000, 32, bytes((i * 13) & 255 for i in range(160)))
    s["good_float.wav"] = wave(3, 1, 32000, 32, b"".join(struct.pack("<f", (i % 20) / 20 - 0.5) for i in range(40)))
    s["good_alaw.wav"] = wave(6, 1, 8000, 8, bytes((i * 5) & 255 for i in range(120)))
    s["good_mulaw.wav"] = wave(7, 2, 11025, 8, bytes((i * 3) & 255 for i in range(120)))
    ext = struct.pack("<HI", 16, 3) + struct.pack("<IHH", 1, 0x0000, 0x0010) + b"\x80\x00\x00\xaa\x00\x38\x9b\x71"
    s["good_extensible.wav"] = wave(0xFFFE, 2, 44100, 16, pcm16, extra=ext)
    # IMA ADPCM, one block of 256 bytes per channel.
    ima_block = 256
    ima_spb = (ima_block - 4) * 2 + 1
    s["good_ima_adpcm.wav"] = wave(0x11, 1, 22050, 4, struct.pack("<hBB", 0, 0, 0) + bytes(range(252)),
                                   extra=struct.pack("<H", ima_spb), block=ima_block)
    coefs = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    ms_block = 64
    ms_spb = (ms_block - 7) * 2 + 2
    ms_extra = struct.pack("<HH", ms_spb, 7) + b"".join(struct.pack("<hh", a, b) for a, b in coefs)
    s["good_ms_adpcm.wav"] = wave(2, 1, 8000, 4, struct.pack("<Bhhh", 0, 16, 100, -100) + bytes(range(57)),
                                  extra=ms_extra, block=ms_block)
    s["good_list_before_fmt.wav"] = wave(1, 1, 8000, 16, pcm16[:40], chunks=[(b"LIST", b"INFOISFT\3\0\0\0ab\0\0", None)])
    s["odd_chunk_padding.wav"] = wave(1, 1, 8000, 8, b"\1\2\3", chunks=[(b"junk", b"xyz\0", 3)])
    good = s["good_pcm16_mono.wav"]
    s["cut_header.wav"] = good[:20]
    s["cut_fmt.wav"] = good[:30]
    s["cut_data.wav"] = good[:80]
    s["cut_ms_adpcm_coefficients.wav"] = s["good_ms_adpcm.wav"][:60]
    # Absurd sizes and rates.
    s["absurd_data_length.wav"] = wave(1, 1, 8000, 16, pcm16[:40], data_size=0xFFFFFFF0)
    s["absurd_riff_size.wav"] = wave(1, 1, 8000, 16, pcm16[:40], riff_size=0xFFFFFFFF)
    s["absurd_fmt_length.wav"] = wave(1, 1, 8000, 16, pcm16[:40], fmt_size=0xFFFFFF00)
    s["absurd_rate_1hz.wav"] = wave(1, 1, 1, 8, bytes(range(200)) * 4)
    s["absurd_rate_4ghz.wav"] = wave(1, 2, 0xFFFFFFFF, 16, pcm16)
    s["absurd_255_channels.wav"] = wave(1, 255, 8000, 16, bytes(510) * 2)
    s["absurd_block_align.wav"] = wave(1, 1, 8000, 16, pcm16, block=0xFFFF)
    s["absurd_ima_block.wav"] = wave(0x11, 2, 22050, 4, bytes(300), extra=struct.pack("<H", 0xFFFF), block=0xFFFF)
    # Formats the reader does not know or that make no sense.
    s["wrong_mp3_tag.wav"] = wave(0x55, 2, 44100, 0, b"\xff\xfb\x90\x00" * 30, block=1)
    s["wrong_unknown_tag.wav"] = wave(0x1234, 1, 8000, 16, pcm16)
    s["wrong_12_bit_pcm.wav"] = wave(1, 1, 8000, 12, pcm16)
    s["wrong_no_channels.wav"] = wave(1, 0, 8000, 16, pcm16)
    s["wrong_data_before_fmt.wav"] = b"RIFF" + struct.pack("<I", 4 + 8 + 8 + 8 + 16) + b"WAVE" + b"data" + \
        struct.pack("<I", 8) + bytes(8) + good[12:36]
    s["wrong_rifx.wav"] = b"RIFX" + good[4:]
    s["wrong_is_a_bitmap.wav"] = bmp(8, 8, 24, rows(8, 8, 24, lambda x, y: x + y))
    return s


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def copy_badinput(folder, ext):
    for name in sorted(os.listdir(BADINPUT)):
        if name.endswith(ext):
            with open(os.path.join(BADINPUT, name), "rb") as f:
                write(folder, {"badinput_" + name: f.read()})


if __name__ == "__main__":
    out = os.path.join(ROOT, "seeds")
    write(os.path.join(out, "pictures"), pictures())
    copy_badinput(os.path.join(out, "pictures"), ".bmp")
    write(os.path.join(out, "sounds"), sounds())
    copy_badinput(os.path.join(out, "sounds"), ".wav")
    sys.exit(0)
