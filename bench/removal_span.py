#!/usr/bin/env python3
"""Watches a folder tree while an uninstaller removes it: when the first of
its files went and when the last one did (inotify, every folder watched).

    removal_span.py FOLDER FILES READY OUT [SECONDS]

FILES is how many removals of files to wait for (the installed files; the
uninstaller's own and its record are not counted). READY is written once
every folder is watched; OUT gets "first_ms last_ms removed" (Unix clock,
ms) when FILES files went, when FOLDER itself went, or after SECONDS
(default 1200)."""
import ctypes
import os
import select
import struct
import sys
import time

IN_DELETE, IN_DELETE_SELF, IN_ISDIR = 0x200, 0x400, 0x40000000
OWN = {"uninstall.exe", "uninstall.ini"}

folder, want, ready, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
limit = time.monotonic() + (float(sys.argv[5]) if len(sys.argv) > 5 else 1200.0)
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK)
if fd < 0:
    sys.exit("removal_span: no inotify")
root_wd = None
for d, _, _ in os.walk(folder):
    wd = libc.inotify_add_watch(fd, os.fsencode(d), IN_DELETE | IN_DELETE_SELF)
    if wd < 0:
        sys.exit(f"removal_span: cannot watch {d}")
    root_wd = wd if root_wd is None else root_wd
open(ready, "w").close()

first = last = None
removed = 0
gone = False
head = struct.calcsize("iIII")
while removed < want and not gone and time.monotonic() < limit:
    if not select.select([fd], [], [], 0.5)[0]:
        continue
    now = time.time() * 1000.0
    data = os.read(fd, 1 << 20)
    at = 0
    while at < len(data):
        wd, mask, _, size = struct.unpack_from("iIII", data, at)
        name = data[at + head:at + head + size].rstrip(b"\0").decode(errors="replace")
        at += head + size
        if mask & IN_DELETE_SELF and wd == root_wd:
            gone = True
        if mask & IN_DELETE and not mask & IN_ISDIR and name not in OWN:
            removed += 1
            first = now if first is None else first
            last = now
with open(out, "w") as f:
    f.write(f"{first:.1f} {last:.1f} {removed}\n" if first is not None else f"- - {removed}\n")
