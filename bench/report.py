#!/usr/bin/env python3
"""Turns what bench/run collected into bench/RESULTS.md (on stdout).

    report.py OUT PAYLOADS_FOLDER PAYLOAD...

Every figure comes from the files bench/run wrote into OUT this run."""
import datetime
import os
import platform
import statistics
import subprocess
import sys

import line_gone_report  # noqa: E402 (beside this script)
import soak_report  # noqa: E402 (beside this script)
from soak_report import kv  # noqa: E402

out, payload_root, names = sys.argv[1], sys.argv[2], sys.argv[3:]
MIB = 1024 * 1024
P = print
med = statistics.median

DESCRIBE = {
    "big": "383 files from 1 KiB to 64 MiB in 9 folders",
    "files1000": "1,000 files of 4 KiB in 10 folders",
    "files10000": "10,000 files of 4 KiB in 100 folders, two levels",
    "files50000": "50,000 files of 4 KiB in 1,000 folders, three levels",
}


def cpu_model():
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return platform.processor()


def disk_of(path):
    try:
        return subprocess.run(["df", "--output=source,fstype", path], capture_output=True,
                              text=True).stdout.splitlines()[1].strip()
    except Exception:
        return "?"


def env(path):
    d = {}
    if os.path.exists(path):
        for line in open(path):
            k, _, v = line.strip().partition(" ")
            d.setdefault(k, []).append(v)
    return d


def rows(path, columns):
    """The lines of a TSV as dicts; '-' and '' become None, numbers floats."""
    table = []
    if not os.path.exists(path):
        return table
    for line in open(path):
        cells = line.rstrip("\n").split("\t")
        r = {}
        for c, v in zip(columns, cells):
            if v in ("", "-"):
                r[c] = None
            else:
                try:
                    r[c] = float(v)
                except ValueError:
                    r[c] = v
        table.append(r)
    return table


class Figure:
    """Samples of one figure: median, range and how noisy they were."""

    def __init__(self, samples):
        self.s = [x for x in samples if x is not None]

    def __bool__(self):
        return bool(self.s)

    @property
    def median(self):
        return med(self.s)

    def spread_pct(self):
        m = self.median
        return 100.0 * (max(self.s) - min(self.s)) / m if m else 0.0

    def show(self, unit="s", scale=1000.0, digits=2):
        if not self.s:
            return "-"
        f = lambda x: f"{x / scale:.{digits}f}"
        return (f"{f(self.median)} {unit} ({f(min(self.s))}-{f(max(self.s))}, "
                f"±{self.spread_pct() / 2:.0f} %)")


def ratio(a, b):
    return a.median / b.median if a and b and b.median else None


def paired(xs, ys):
    """Median and range of the per-round ratios x/y."""
    rs = [x / y for x, y in zip(xs, ys) if x is not None and y]
    if not rs:
        return "-"
    return f"{med(rs):.2f} ({min(rs):.2f}-{max(rs):.2f})"


def goal(ok):
    return "**met**" if ok else "**NOT met**"


def payload_facts(name):
    root = os.path.join(payload_root, name)
    n = total = largest = 0
    for d, _, fs in os.walk(root):
        for f in fs:
            size = os.path.getsize(os.path.join(d, f))
            n, total, largest = n + 1, total + size, max(largest, size)
    return n, total, largest


run = env(f"{out}/run.env")
wenv = env(f"{out}/wine.env")
facts = {p: payload_facts(p) for p in names}
now = datetime.datetime.now(datetime.timezone.utc)

P("# Benchmark results")
P()
P(f"Written by `bench/run` ({run.get('rounds', ['?'])[0]} rounds), started {run.get('started', ['?'])[0]}, "
  f"took {int(run.get('took_s', ['0'])[0]) / 60:.0f} min; written {now:%Y-%m-%d %H:%M} UTC. "
  "Nothing below comes from anywhere else.")
P()
P(f"- Machine: {cpu_model()}, {os.cpu_count()} cores shared with other work while running "
  f"(load average {run.get('load_start', ['?'])[0]} at the start, {run.get('load_end', ['?'])[0]} at the end), "
  f"{os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') // MIB} MiB memory, "
  f"{platform.system()} {platform.release()}; scratch disk {disk_of(payload_root)}")
P(f"- Wine: {wenv.get('wine_version', ['not run'])[0]}, one prefix, one persistent Wine server warmed before "
  "the first timing, Xvfb")
P("- Payloads:")
for p in names:
    n, total, largest = facts[p]
    P(f"  - `{p}`: {DESCRIBE.get(p, p)}: {n} files, {total / MIB:.1f} MiB, largest {largest / 1024:.0f} KiB")
P()
P("Each figure is the median of the rounds, then its range and its noise (± half the range, in % of "
  "the median). The programs compared ran interleaved, their order alternating from round to round. "
  "Ratios are ours / the peer's: below 1 is faster or smaller.")
P()

# --- the product under Wine --------------------------------------------------
WCOLS = ["program", "payload", "round", "click", "process", "copy", "peak", "cpu", "server", "proc_cpu",
         "files", "wizard"]
wine = rows(f"{out}/wine.tsv", WCOLS)
status = open(f"{out}/wine.status").read().strip() if os.path.exists(f"{out}/wine.status") else "not run"
P("## 1. The product: installer.exe under Wine against NSIS")
P()
if status != "ok":
    P(f"Not measured: {status.replace('not_measured ', '')}.")
    P()
else:
    def w(prog, p, col):
        return Figure([r[col] for r in wine if r["program"] == prog and r["payload"] == p])

    def wl(prog, p, col):
        return [r[col] for r in sorted(wine, key=lambda r: r["round"])
                if r["program"] == prog and r["payload"] == p]

    P("installer.exe is the 32-bit build (the `win32` preset: mingw-w64 for i686, Release) with a stand-in "
      "`setup.dll` of the same architecture that answers every call; its package holds the payload as a folder "
      "tree. NSIS is `makensis` (Debian's `nsis`, its 32-bit Unicode stub) of the same files, stored "
      "uncompressed as ours are, run with `/S`. Both run in a 64-bit prefix under Wine's 32-bit half. Spans:")
    P()
    P("- **click**: installer.exe, the Next click on \"Prepare\" until its handler has returned with the "
      "finish page shown: copying, the uninstall record, registration. The UI driver sends the click "
      "and times it inside its own process.")
    P("- **process**: process start to process end, seen from the host, with no wait for the Wine "
      "server's linger. For NSIS the whole `/S` run; for installer.exe the whole program with its "
      "wizard walked page by page by the UI driver (one Wine process per driver command), so it is "
      "mostly the driver's time.")
    P("- **copy**: the first installed file created to the last one done, from the birth and change "
      "times of the payload's files in the destination (the same measure for both).")
    P("- **CPU**: user and system time of the program's process and of the Wine server over the "
      "span compared (the click; NSIS's whole run); the server's share of installer.exe holds one "
      f"UI driver command ({wenv.get('driver_server_ms', ['?'])[0]} ms of server time for a command "
      "that does nothing). CPU time does not stretch when other work on the machine takes the cores.")
    P()
    # The goals: the click against NSIS's whole process, the copy phases against each other.
    for ours, nsis, heads, most in [("click", "process", "installer.exe click | NSIS /S process", 1.0),
                                    ("copy", "copy", "installer.exe copy | NSIS copy", 1.2)]:
        P(f"| payload | {heads} | ratio (per round) | goal <= {most} |")
        P("|---|---|---|---|---|")
        for p in names:
            a, b = w("ours", p, ours), w("nsis", p, nsis)
            r = ratio(a, b)
            P(f"| `{p}` | {a.show()} | {b.show()} | {r:.2f} ({paired(wl('ours', p, ours), wl('nsis', p, nsis))}) "
              f"| {goal(r is not None and r <= most)} |" if r else f"| `{p}` | {a.show()} | {b.show()} | - | - |")
        P()
    P("| payload | installer.exe process (wizard driven) | installer.exe to its wizard | NSIS /S process |")
    P("|---|---|---|---|")
    for p in names:
        P(f"| `{p}` | {w('ours', p, 'process').show()} | {w('ours', p, 'wizard').show()} | "
          f"{w('nsis', p, 'process').show()} |")
    P()
    P("| payload | installer.exe CPU, click | its Wine server | NSIS CPU, whole run | its Wine server | "
      "installer.exe CPU, whole process |")
    P("|---|---|---|---|---|---|")
    for p in names:
        P(f"| `{p}` | {w('ours', p, 'cpu').show()} | {w('ours', p, 'server').show()} | "
          f"{w('nsis', p, 'cpu').show()} | {w('nsis', p, 'server').show()} | {w('ours', p, 'proc_cpu').show()} |")
    P()

    P("### Time and peak memory against the file count")
    P()
    P("Medians; per file = the median divided by the number of files. Peak memory is the Wine process's "
      "peak resident set (VmHWM read every 20 ms), Wine's own libraries included.")
    P()
    P("| payload | files | installer.exe click | per file | NSIS /S process | per file | installer.exe copy "
      "| NSIS copy | installer.exe peak | NSIS peak |")
    P("|---|---|---|---|---|---|---|---|---|---|")
    for p in names:
        n = facts[p][0]
        a, b = w("ours", p, "click"), w("nsis", p, "process")
        ca, cb = w("ours", p, "copy"), w("nsis", p, "copy")
        pa, pb = w("ours", p, "peak"), w("nsis", p, "peak")
        per = lambda f: f"{f.median / n * 1000:.0f} µs" if f else "-"
        mem = lambda f: f"{max(f.s) / 1024:.1f} MiB" if f else "-"
        P(f"| `{p}` | {n} | {a.median / 1000:.2f} s | {per(a)} | {b.median / 1000:.2f} s | {per(b)} "
          f"| {ca.median / 1000:.2f} s | {cb.median / 1000:.2f} s | {mem(pa)} | {mem(pb)} |"
          if a and b and ca and cb else f"| `{p}` | {n} | - | - | - | - | - | - | - | - |")
    P()
    if "files1000" in names and "files50000" in names:
        one, fifty = w("ours", "files1000", "click"), w("ours", "files50000", "click")
        if one and fifty:
            k = fifty.median / (50 * one.median)
            P(f"Time per file from 1,000 to 50,000 files: the 50,000-file click took {k:.2f} × 50 times the "
              f"1,000-file one; goal within 2×: {goal(k <= 2.0)}.")
            P()
        peak = w("ours", "files50000", "peak")
        if peak:
            P(f"installer.exe's peak memory at 50,000 files: {max(peak.s) / 1024:.1f} MiB (goal under 64 MiB: "
              f"{goal(max(peak.s) < 64 * 1024)}); Wine's own share is what the installer shows at 1,000 files, "
              f"{max(w('ours', 'files1000', 'peak').s) / 1024:.1f} MiB." if w('ours', 'files1000', 'peak') else "")
            P()
    for line in (open(f"{out}/wine.bad").read().splitlines() if os.path.exists(f"{out}/wine.bad") else []):
        P(f"Check failed: {line}.")
        P()
    P("NSIS build times (makensis, not timed against anything): " +
      ", ".join(f"`{v.split()[0]}` {int(v.split()[1]) / 1000:.1f} s" for v in wenv.get("nsis_build_ms", [])) + ".")
    P()

# --- the headless twin ---------------------------------------------------------
TCOLS = ["program", "payload", "round", "install", "wall", "peak"]
twin = rows(f"{out}/twin.tsv", TCOLS)
P("## 2. The headless twin against cp -r")
P()
P("These are figures of the headless twin, not of the product: the installer's logic (the same "
  "engine and wizard code) on our own platform layer, which neither paints nor talks to a Wine "
  "server; files go to a sandbox folder on the local disk. `install_bench install` starts "
  "`InstallerMain` in a `headless::Session` and clicks through the wizard; *process* is its whole "
  "run and `cp -r`'s under /usr/bin/time (page cache warm, `sync` between runs, not timed); "
  "*install* is the Next click on \"Prepare\" until the finish page. Build: headless, Release "
  "(`cmake --preset bench`).")
P()
P("| payload | twin, process | twin, install | cp -r | ratio process (per round) | goal <= 1.1 | twin peak | cp -r peak |")
P("|---|---|---|---|---|---|---|---|")
for p in names:
    def t(prog, col):
        return Figure([r[col] for r in twin if r["program"] == prog and r["payload"] == p])

    def tl(prog, col):
        return [r[col] for r in sorted(twin, key=lambda r: r["round"]) if r["program"] == prog and r["payload"] == p]

    a, i, c = t("twin", "wall"), t("twin", "install"), t("cp", "wall")
    r = ratio(a, c)
    if not (a and c):
        P(f"| `{p}` | - | - | - | - | - | - | - |")
        continue
    P(f"| `{p}` | {a.show()} | {i.show()} | {c.show()} | {r:.2f} ({paired(tl('twin', 'wall'), tl('cp', 'wall'))}) "
      f"| {goal(r <= 1.1)} | {max(t('twin', 'peak').s) / 1024:.1f} MiB | {max(t('cp', 'peak').s) / 1024:.1f} MiB |")
P()
big = [r["peak"] for r in twin if r["program"] == "twin" and r["payload"] == "files50000"]
if big:
    P(f"The twin's peak memory at 50,000 files: {max(big) / 1024:.1f} MiB; goal under 64 MiB: {goal(max(big) < 64 * 1024)}.")
    P()
for line in (open(f"{out}/twin.bad").read().splitlines() if os.path.exists(f"{out}/twin.bad") else []):
    P(f"Check failed: {line}.")
    P()

s = kv(f"{out}/startup.txt")
if s:
    P("Start-up of the twin, in process: `Session::start` until the program waits idle with its first "
      f"window shown; {s.get('runs')} runs each.")
    P()
    P("| program | median | range | bytes read at start-up |")
    P("|---|---|---|---|")
    for key, name, rd in [("installer_full", f"installer, package of `{names[0]}`", "installer_full_read_bytes"),
                          ("installer_empty", "installer, package with an empty payload", "installer_empty_read_bytes"),
                          ("boardtool", "boardtool, main window", None)]:
        P(f"| {name} | {float(s[key + '_median_ms']):.2f} ms | {float(s[key + '_min_ms']):.2f}-"
          f"{float(s[key + '_max_ms']):.2f} ms | {s[rd] if rd else '-'} |")
    P()

# --- boardtool under Wine ---------------------------------------------------------
P("## 3. boardtool under Wine")
P()
P("boardtool.exe's CPU under Wine (its GUI thread per weight frame shown, the whole tool, and the Wine "
  "server beside it) is measured by the soak's rounds, section 4.")
P()
if os.path.exists(f"{out}/soak.txt") or os.path.isdir(f"{out}/receive_soak"):
    sys.stdout.write(soak_report.section(out))
if os.path.exists(f"{out}/line_gone.txt"):
    P()
    sys.stdout.write(line_gone_report.section(out))
