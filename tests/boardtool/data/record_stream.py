#!/usr/bin/env python3
"""Records what the virtual board sends to a PC that polls it, for the tests
that replay a board's stream (board_stream.bin).

    record_stream.py BOARDSIM SECONDS OUT

The board sends weight frames unasked every 20 ms with its load drifting,
answers the polls ("P0" every 200 ms, "N5" now and then) and, every 15 s,
"V6" and "R1"; every seventh frame carries three noise bytes after its sixth
byte, so the stream holds every kind of frame, broken ones and noise. The
PC side reads at 9600 bit/s, as the tool does."""
import os, select, subprocess, sys, termios, time, tty

boardsim, seconds, out = sys.argv[1], float(sys.argv[2]), sys.argv[3]
link = out + ".link"
board = subprocess.Popen([boardsim, "--link", link, "--continuous", "20", "--weight", "12.35",
                          "--drift", "0.5", "--drift-span", "2", "--noise", "3", "--noise-at", "6",
                          "--fault-every", "7", "--settings", "3,2,1,4,2,4,5", "--version", "B3.45.67"],
                         stderr=subprocess.DEVNULL)
try:
    for _ in range(50):
        if os.path.islink(link):
            break
        time.sleep(0.1)
    fd = os.open(link, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attrs = termios.tcgetattr(fd)
    attrs[4] = attrs[5] = termios.B9600
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    data = bytearray()
    start = time.time()
    commands = []
    t = 0.1
    n = 0
    while t < seconds:
        n += 1
        command = b"N5" if n % 25 == 0 else b"V6" if n % 75 == 2 else b"R1" if n % 75 == 3 else b"P0"
        commands.append((t, command + b"\r\n"))
        t += 0.2
    while time.time() - start < seconds + 0.5:
        now = time.time() - start
        while commands and commands[0][0] <= now:
            os.write(fd, commands.pop(0)[1])
        r, _, _ = select.select([fd], [], [], 0.01)
        if r:
            data += os.read(fd, 4096)
    with open(out, "wb") as f:
        f.write(data)
finally:
    board.terminate()
    board.wait()
