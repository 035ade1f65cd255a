#!/usr/bin/env python3
"""Writes large inputs at the program's own size limits, one folder per fuzz program:
stress_inputs.py <folder> [target ...].

The fuzz runs keep inputs small for speed; these check that the readers stay fast (no quadratic
work) and bounded in memory at the sizes a user can really hand them: batch tables up to
5,242,880 bytes, pictures up to 20 MiB, and libraries, scanned texts and typed fields far larger
than any real one.
"""
import os
import struct
import sys
import zlib

TABLE_LIMIT = 5_242_880
PICTURE_LIMIT = 20_971_520


def fill(unit, size):
    """unit repeated to exactly size bytes."""
    return (unit * (size // len(unit) + 1))[:size]


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png_header(width, height):
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))


def progressive_jpeg_many_scans(side=8192):
    """A grey progressive JPEG of zeros with every valid scan of one component (about 900); each
    scan is decoded over all blocks, so without a scan limit this small file takes many seconds."""
    def segment(marker, body):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body

    def scan(first, last, high, low):
        return segment(0xDA, b"\x01\x01\x00" + bytes([first, last, high << 4 | low]))

    blocks = (side // 8) ** 2
    out = b"\xff\xd8" + segment(0xDB, b"\x00" + bytes([1] * 64))
    out += segment(0xC2, struct.pack(">BHHB", 8, side, side, 1) + b"\x01\x11\x00")
    # DC: one code "0" for a zero difference; AC: one code "0" for a run of 2^14 blocks.
    out += segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00")
    out += segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\xe0")
    out += scan(0, 0, 0, 0) + bytes(blocks // 8)
    bits = "0" * 15 * (blocks // 16384)
    bits += "1" * (-len(bits) % 8)
    runs = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    for band in range(1, 64):
        out += scan(band, band, 0, 13) + runs
        for low in range(12, -1, -1):
            out += scan(band, band, low + 1, low) + runs
    return out + b"\xff\xd9"


def batch_inputs():
    yield "one-open-quote", b'"' + fill(b"a\n", TABLE_LIMIT - 1)
    yield "quote-every-line", fill(b'x"y\n', TABLE_LIMIT)
    yield "one-long-row", fill(b",", TABLE_LIMIT)
    yield "semicolon-wifi-cells", b"name;WIFI:" + fill(b";S:x", TABLE_LIMIT - 10)
    yield "short-lines", fill(b"x\n", TABLE_LIMIT)
    yield "blank-lines", fill(b"\n", TABLE_LIMIT)
    yield "byte-order-marks", fill("\ufeff".encode(), TABLE_LIMIT - 2) + b"ok"
    yield "dotted-cell", fill(b"a.", TABLE_LIMIT)
    yield "header-cells", fill(b"name,", TABLE_LIMIT - 20) + b"\nShop,example.org\n"
    yield "code-texts", fill(b"begin:WIFI:", TABLE_LIMIT)
    yield "doubled-quotes", b'"' + fill(b'""', TABLE_LIMIT - 2) + b'"'
    yield "non-alphanumeric-header", fill(b"(((((", TABLE_LIMIT // 2) + b"name" + fill(b")", TABLE_LIMIT // 2)
    yield "lone-carriage-returns", fill(b"x\r", TABLE_LIMIT)


def records_inputs():
    # A real library is mostly a few long logo strings; arrays of tiny values cost the reader
    # about 150 bytes of tree per input byte, so that case stays at a size a real file reaches.
    size = 8 * 1024 * 1024
    yield "deep-arrays", fill(b"[", size)
    yield "deep-objects", fill(b'{"a":', size)
    yield "long-string", b'{"last_dir":"' + fill(b"x", size) + b'"}'
    yield "escaped-string", b'{"last_dir":"' + fill(b"\\u00e9", size) + b'"}'
    yield "many-unknown-keys", b"{" + b",".join(b'"k%d":0' % i for i in range(500_000)) + b"}"
    yield "many-numbers", b'{"extra":[' + fill(b"1,", size // 2) + b"1]}"
    codes = b",".join([b'{"name":"n","payload":{"kind":"text","text":"t"},'
                       b'"style":{"fg":[0,0,0],"bg":null,"dots":"Square","round_corners":false,'
                       b'"quiet_zone":4}}'] * 20_000)
    yield "many-codes", b'{"codes":[' + codes + b"]}"
    yield "long-logo", (b'{"kits":[{"name":"k","style":[[0,0,0],null,"Square",true,4],"logo_png":"'
                        + fill(b"QUJD", size) + b'"}]}')


def inspect_inputs():
    size = 1024 * 1024
    yield "folded-vcard", b"BEGIN:VCARD\n" + fill(b" x\n", size)
    yield "vevent-lines", b"BEGIN:VEVENT\n" + fill(b"DTSTART:2026\n", size)
    yield "percent-mailto", b"mailto:" + fill(b"%4", size) + b"?body=" + fill(b"%zz+", size)
    yield "wifi-escapes", b"WIFI:" + fill(b"\\;", size)
    yield "long-host", b"https://" + fill("é.".encode(), size) + b"/x.exe"
    yield "many-labels", b"https://" + fill(b"xn--a.", size)
    yield "many-dashes", b"https://paypal" + fill(b"-", size) + b".example"
    yield "user-info", b"https://" + fill(b"@", size)
    yield "sms-pieces", b"sms:" + fill(b"1", size) + b"?" + fill(b"x=1&", size)
    yield "brackets", b"http://[" + fill(b":", size)
    yield "geo", b"geo:" + fill(b",", size)


def payload_inputs():
    big = 1024 * 1024
    field = fill("Grüße;,:\\\" ".encode(), big)
    for kind in range(11):
        yield "kind-%d" % kind, bytes([kind, kind]) + b"\0".join([field] * 8)
    yield "event-dates", bytes([8, 0]) + b"\0".join([b"t", b"", fill(b"2", big), fill(b"1", big),
                                                   fill(b"-", big), fill(b":", big), b""])
    yield "amount-digits", bytes([10, 0]) + b"cafe\0" + fill(b"9", big)
    yield "phone-digits", bytes([5, 0]) + fill(b"1", big)


def decode_image_inputs():
    yield "over-size-limit", b"\x89PNG\r\n\x1a\n" + bytes(PICTURE_LIMIT - 7)
    yield "at-size-limit", b"\x89PNG\r\n\x1a\n" + bytes(PICTURE_LIMIT - 8)
    yield "png-largest-allowed-truncated", png_header(8192, 8192) + png_chunk(b"IDAT", zlib.compress(bytes(1000)))
    yield "png-too-wide", png_header(9000, 10)
    yield "png-huge-claim", png_header(0x7FFFFFFF, 0x7FFFFFFF)
    compressor = zlib.compressobj(9)
    row = bytes(1 + 8192 * 4)
    whole = b"".join(compressor.compress(row) for _ in range(8192)) + compressor.flush()
    yield "png-largest-allowed-complete", png_header(8192, 8192) + png_chunk(b"IDAT", whole) + png_chunk(b"IEND", b"")
    zeros = zlib.compress(bytes(8192 * 4 + 1) * 64, 9)
    yield "png-largest-allowed-zeros", png_header(8192, 8192) + png_chunk(b"IDAT", zeros) * 8 + png_chunk(b"IEND", b"")
    yield "gif-huge-screen", b"GIF89a" + struct.pack("<HH", 65535, 65535) + b"\x00\x00\x00" + b"\x2c" + struct.pack("<HHHH", 0, 0, 65535, 65535) + b"\x00\x08" + bytes(100)
    yield "gif-many-extensions", b"GIF89a" + struct.pack("<HH", 10, 10) + b"\x00\x00\x00" + fill(b"\x21\xfe\x01x\x00", PICTURE_LIMIT - 14) + b"\x3b"
    yield "bmp-huge-claim", b"BM" + struct.pack("<IHHI", 0, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 8192, -8192, 1, 32, 0, 0, 0, 0, 0, 0) + bytes(100)
    yield "jpeg-huge-claim", (b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                              b"\xff\xc0\x00\x11\x08\xff\xff\xff\xff\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"
                              b"\xff\xd9")
    yield "jpeg-many-scans", progressive_jpeg_many_scans()
    yield "webp-huge-claim", b"RIFF" + struct.pack("<I", 30) + b"WEBPVP8X" + struct.pack("<I", 10) + b"\x00\x00\x00\x00" + b"\xff\xff\xff" + b"\xff\xff\xff"


GENERATORS = {
    "batch": batch_inputs,
    "records": records_inputs,
    "inspect": inspect_inputs,
    "payload": payload_inputs,
    "decode_image": decode_image_inputs,
    "scan": lambda: iter(()),  # the pictures it would need are decode_image's
    "roundtrip": lambda: iter(()),  # payload's large fields cover its encoder
    "library_write": lambda: iter(()),  # records covers large documents
    "mask_secrets": lambda: iter(()),
}


def main():
    out = sys.argv[1]
    targets = sys.argv[2:] or list(GENERATORS)
    for target in targets:
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in GENERATORS[target]():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
