#!/usr/bin/env python3
"""The far end of a test serial port that floods it, as a device that
ignores the baud rate (a USB adapter) can: a pseudo-terminal pair whose
slave Wine opens as a COM port; the slave's path goes to LINKFILE. Once
LINKFILE.go appears, it writes weight frames to the program as fast as the
terminal takes them for SECONDS, then writes the number of bytes written to
LINKFILE.done. All along it reads what the program sends, until
LINKFILE.stop appears or 300 s have passed, and then writes the gaps between
the polls ("P") it heard during the flood to LINKFILE.polls, in ms, one a
line. After the flood it writes the board's own weight, the frame
"+7654321kg  110", every 100 ms, and the time of the first (seconds since
1970) to LINKFILE.normal."""
import errno, os, pty, select, sys, time, tty

link, seconds = sys.argv[1], float(sys.argv[2])
master, slave = pty.openpty()
tty.setraw(slave)
tty.setraw(master)
os.set_blocking(master, False)
with open(link + ".tmp", "w") as f:
    f.write(os.ttyname(slave))
os.rename(link + ".tmp", link)

# A megabyte of weight frames, the weight moving from frame to frame.
frames = b"".join(b"+%07dkg  110\r\n" % (i % 10000000) for i in range(61681))
end = time.time() + 300
flood_end = None
written = 0
at = 0
polls = []
NORMAL = b"+7654321kg  110\r\n"  # no frame of the flood has this weight
next_normal = 0
while time.time() < end and not os.path.exists(link + ".stop"):
    if flood_end is None and os.path.exists(link + ".go"):
        flood_end = time.time() + seconds
    flooding = flood_end is not None and time.time() < flood_end
    if flood_end is not None and not flooding and not os.path.exists(link + ".done"):
        with open(link + ".done", "w") as f:
            f.write(str(written))
    if flood_end is not None and not flooding and time.time() >= next_normal:
        try:
            os.write(master, NORMAL)
            if next_normal == 0:
                with open(link + ".normal.tmp", "w") as f:
                    f.write("%.3f" % time.time())
                os.rename(link + ".normal.tmp", link + ".normal")
            next_normal = time.time() + 0.1
        except OSError as e:
            if e.errno not in (errno.EAGAIN, errno.EIO):
                raise
    r, w, _ = select.select([master], [master] if flooding else [], [], 0.02)
    if r:
        try:
            got = os.read(master, 65536)
        except OSError:
            got = b""
        if flooding and b"P" in got:
            polls.append(time.time())
    if w:
        try:
            n = os.write(master, frames[at:at + 65536])
            written += n
            at = (at + n) % len(frames)
        except OSError as e:
            if e.errno not in (errno.EAGAIN, errno.EIO):
                raise
with open(link + ".polls", "w") as f:
    f.writelines("%.1f\n" % ((b - a) * 1000) for a, b in zip(polls, polls[1:]))
