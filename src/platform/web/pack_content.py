#!/usr/bin/env python3
"""Copies the content folder for the page's packed file, with every 16-bit PCM WAV
written as IMA ADPCM (4 bits a sample, a quarter of the bytes; SDL decodes it when a
sound loads). The page's whole download then stays within its budget; the desktop
plays the content as it is. Other files are copied unchanged, Markdown left out.

Usage: pack_content.py CONTENT_DIR OUT_DIR"""
import os
import shutil
import struct
import sys

STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60,
    66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878,
    2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845,
    8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086,
    29794, 32767]
INDEX_SHIFT = [-1, -1, -1, -1, 2, 4, 6, 8]
BLOCK_ALIGN = 512  # bytes a block, one channel
BLOCK_SAMPLES = (BLOCK_ALIGN - 4) * 2 + 1


def chunks(data):
    pos = 12
    while pos + 8 <= len(data):
        kind, size = struct.unpack("<4sI", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)


def encode_block(samples, predictor, index):
    """One block: the first sample as the header's predictor, then 4-bit codes."""
    out = bytearray(struct.pack("<hBB", samples[0], index, 0))
    predictor = samples[0]
    codes = []
    for sample in samples[1:]:
        step = STEPS[index]
        diff = sample - predictor
        code = 0
        if diff < 0:
            code = 8
            diff = -diff
        delta = step >> 3
        if diff >= step:
            code |= 4
            diff -= step
            delta += step
        if diff >= step >> 1:
            code |= 2
            diff -= step >> 1
            delta += step >> 1
        if diff >= step >> 2:
            code |= 1
            delta += step >> 2
        predictor = predictor - delta if code & 8 else predictor + delta
        predictor = max(-32768, min(32767, predictor))
        index = max(0, min(88, index + INDEX_SHIFT[code & 7]))
        codes.append(code)
    if len(codes) % 2:
        codes.append(0)
    for i in range(0, len(codes), 2):
        out.append(codes[i] | (codes[i + 1] << 4))
    return out, index


def to_adpcm(data):
    """The WAV as IMA ADPCM, or None when it is not 16-bit mono PCM."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    fmt = pcm = None
    for kind, body in chunks(data):
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            pcm = body
    if not fmt or pcm is None or fmt[0] != 1 or fmt[1] != 1 or fmt[5] != 16:
        return None
    rate = fmt[2]
    samples = list(struct.unpack("<%dh" % (len(pcm) // 2), pcm[:len(pcm) // 2 * 2]))
    blocks = bytearray()
    index = 0
    for start in range(0, len(samples), BLOCK_SAMPLES):
        block, index = encode_block(samples[start:start + BLOCK_SAMPLES], 0, index)
        blocks += block
    fmt_body = struct.pack("<HHIIHHHH", 0x11, 1, rate, rate * BLOCK_ALIGN // BLOCK_SAMPLES,
                           BLOCK_ALIGN, 4, 2, BLOCK_SAMPLES)
    fact = struct.pack("<I", len(samples))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_body)) + fmt_body + b"fact" +
            struct.pack("<I", 4) + fact + b"data" + struct.pack("<I", len(blocks)) + bytes(blocks))
    if len(blocks) & 1:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    for folder, _, files in os.walk(source):
        target = os.path.join(out, os.path.relpath(folder, source))
        os.makedirs(target, exist_ok=True)
        for name in files:
            if name.endswith(".md"):
                continue
            src = os.path.join(folder, name)
            if name.lower().endswith(".wav"):
                with open(src, "rb") as f:
                    packed = to_adpcm(f.read())
                if packed is not None:
                    with open(os.path.join(target, name), "wb") as f:
                        f.write(packed)
                    continue
            shutil.copy2(src, os.path.join(target, name))


if __name__ == "__main__":
    main()
