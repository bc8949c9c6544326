#!/usr/bin/env python3
"""Writes a benchmark payload, the same bytes on every run.

    make_payload.py NAME FOLDER

big          383 files from 1 KiB to 64 MiB (about 300 MiB) in a few folders
files1000    1,000 files of 4 KiB, 10 folders of 100
files10000   10,000 files of 4 KiB, 10 folders of 10 folders of 100
flat10000    10,000 files of 4 KiB, 50 folders of 200 side by side
files50000   50,000 files of 4 KiB, 10 folders of 10 folders of 10 folders of 50
"""
import os
import random
import sys

KIB, MIB = 1024, 1024 * 1024
# (count, size, folder)
BIG = [
    (1, 64 * MIB, "data"),
    (2, 32 * MIB, "data"),
    (4, 16 * MIB, "data/media"),
    (8, 8 * MIB, "data/media"),
    (16, 2 * MIB, "bin"),
    (32, 256 * KIB, "bin/plugins"),
    (64, 64 * KIB, "docs"),
    (128, 4 * KIB, "docs/pages"),
    (128, 1 * KIB, "docs/pages/small"),
]


def nested(levels, per_folder):
    """Folders d0..d9 nested `levels` deep, each leaf holding per_folder files."""
    folders = [""]
    for _ in range(levels):
        folders = [os.path.join(f, "d%d" % i) for f in folders for i in range(10)]
    return [(per_folder, 4 * KIB, f) for f in folders]


PLANS = {
    "big": BIG,
    "files1000": nested(1, 100),
    "files10000": nested(2, 100),
    "flat10000": [(200, 4 * KIB, "d%02d" % i) for i in range(50)],
    "files50000": nested(3, 50),
}


def main(name, root):
    rng = random.Random(20261211)
    block = rng.randbytes(MIB)
    n = 0
    plan = PLANS[name]
    for count, size, folder in plan:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        for _ in range(count):
            n += 1
            path = os.path.join(root, folder, "f%05d_%d.bin" % (n, size))
            with open(path, "wb") as f:
                # A different start per file so no two files are equal.
                first = rng.randbytes(min(size, 4096))
                f.write(first)
                left = size - len(first)
                while left > 0:
                    k = min(left, MIB)
                    f.write(block[:k])
                    left -= k
    total = sum(c * s for c, s, _ in plan)
    print("%d files, %d bytes" % (n, total))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in PLANS:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
