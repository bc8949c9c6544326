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
    "flat10000": "10,000 files of 4 KiB in 50 folders of 200, one level",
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
  "the first timing, Xvfb with no window manager (Wine draws the window frames, as in the e2e checks)")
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
WCOLS = ["program", "payload", "round", "load", "span", "process", "copy", "peak", "cpu", "server", "proc_cpu",
         "files", "shown"]
wine = rows(f"{out}/wine.tsv", WCOLS)
status = open(f"{out}/wine.status").read().strip() if os.path.exists(f"{out}/wine.status") else "not run"
P("## 1. The product: installer.exe under Wine against NSIS and the floor")
P()
if status != "ok":
    P(f"Not measured: {status.replace('not_measured ', '')}.")
    P()
else:
    def wl(prog, p, col):
        return [r[col] for r in sorted(wine, key=lambda r: r["round"])
                if r["program"] == prog and r["payload"] == p]

    def w(prog, p, col):
        return Figure(wl(prog, p, col))

    def against(p, a, b, most=None):
        """Cells: ratio of medians (per-round ratios) and the goal when there is one."""
        fa, fb = w(a[0], p, a[1]), w(b[0], p, b[1])
        r = ratio(fa, fb)
        cell = f"{r:.2f} (rounds {paired(wl(a[0], p, a[1]), wl(b[0], p, b[1]))})" if r else "-"
        return cell if most is None else f"{cell} | {goal(r is not None and r <= most)}"

    P("installer.exe is the 32-bit build (the `win32` preset: mingw-w64 for i686, Release) with a stand-in "
      "`setup.dll` of the same architecture that answers every call; its package holds the payload as a folder "
      "tree and its check trailer. NSIS is `makensis` (Debian's `nsis`, its 32-bit Unicode stub) of the same "
      "files: stored uncompressed as ours are, one `SetOutPath` per folder and its files in the payload's order, "
      "its CRC check on (ours checks its package's CRC too), a folder page and a progress page, and an "
      "uninstaller. The floor is `bench/wine/floor.c` built with the same compiler: it writes the same files "
      "with `CreateFileW`/`WriteFile`/`CloseHandle` from a buffer in memory, no package and no window, the "
      "least any installer's copying costs under this Wine server. The floor and installer.exe make each file "
      "new (`CREATE_NEW`); NSIS overwrites (`CREATE_ALWAYS`), which Wine's server does by cutting the fresh "
      "file, and ext4 writes a cut file out to the disk when it is closed. All three run in one 64-bit prefix under "
      "Wine's 32-bit half, one after the other, into folders side by side (`C:\\out\\ours-…`, "
      "`C:\\out\\nsis-…`, `C:\\out\\floor-…`), the package, NSIS's program and the floor's list read into the "
      "page cache first; " + ("a first round of every run warms Wine and the disk and is not counted. "
      if wenv.get("warmup", ["1"])[0] != "0" else "**no warm-up round this time** (`--quick`): the first "
      "round ran cold. ") + "Spans:")
    P()
    P("- **Next→finish**: installer.exe, the Next click on \"Prepare\" until its handler has returned with "
      "the finish page shown (the UI driver sends the click and times it in its own process). "
      "**Install→Close**: NSIS with its pages, the click on Install until its \"&Close\" button can be "
      "used (looked for every 10 ms).")
    P("- **process**: process start to process end, seen from the host. installer.exe and NSIS with pages: "
      "the wizard walked by one UI driver process started with the program; NSIS `/S` and the floor: alone.")
    P("- **first page**: process start until the first page shows (installer.exe its welcome page, NSIS "
      "its folder page), seen by the same driver.")
    P("- **copy**: first installed file created to last one done, from the birth and change times of the "
      "payload's files in the destination (the same measure for all). **floor write**: the floor's own "
      "span, first file created to last one closed.")
    P("- **uninstall**: the uninstallers of both, started from the installed folder, answered by one UI "
      "driver process: **Yes→last message** from the question answered until the last message shows; "
      "**removal** from the first payload file removed to the last (inotify on every folder). NSIS's "
      "uninstaller asks and tells in message boxes too, removes the files one by one (`Delete` per "
      "file, then `RMDir` per folder, deepest first: what ours does from its record, not `RMDir /r`, "
      "which would remove what it never installed) and shows its progress page as ours shows its "
      "progress window.")
    P("- **CPU**: user and system time of the program and of the Wine server over the span compared, "
      "from samples of /proc every 20 ms (clock ticks of 10 ms); the driver's waiting costs the server "
      f"{wenv.get('driver_server_ms', ['?'])[0]} ms per second.")
    P()
    P("Ratios: ours / the other's, the ratio of the medians, then the median and range of the per-round "
      "ratios.")
    P()

    P("### Installing: ours, NSIS and the floor")
    P()
    P("| payload | ours Next→finish | NSIS Install→Close | NSIS /S process | floor process | floor write "
      "| ours / NSIS /S | goal <= 0.8 | ours / floor process | goal <= 1.2 | ours / NSIS Install→Close |")
    P("|---|---|---|---|---|---|---|---|---|---|---|")
    for p in names:
        P(f"| `{p}` | {w('ours', p, 'span').show()} | {w('nsis', p, 'span').show()} | "
          f"{w('nsis-s', p, 'process').show()} | {w('floor', p, 'process').show()} | {w('floor', p, 'span').show()} | "
          f"{against(p, ('ours', 'span'), ('nsis-s', 'process'), 0.8)} | "
          f"{against(p, ('ours', 'span'), ('floor', 'process'), 1.2)} | {against(p, ('ours', 'span'), ('nsis', 'span'))} |")
    P()
    P("| payload | ours copy | NSIS copy (pages) | NSIS /S copy | floor copy | ours / NSIS /S copy | goal <= 0.9 "
      "| ours / floor copy |")
    P("|---|---|---|---|---|---|---|---|")
    for p in names:
        P(f"| `{p}` | {w('ours', p, 'copy').show()} | {w('nsis', p, 'copy').show()} | {w('nsis-s', p, 'copy').show()} "
          f"| {w('floor', p, 'copy').show()} | {against(p, ('ours', 'copy'), ('nsis-s', 'copy'), 0.9)} "
          f"| {against(p, ('ours', 'copy'), ('floor', 'copy'))} |")
    P()

    P("### The whole run a user sees")
    P()
    P("| payload | ours: start → first page | NSIS: start → first page | ratio | ours process, walked "
      "| NSIS process, walked | ratio |")
    P("|---|---|---|---|---|---|---|")
    for p in names:
        P(f"| `{p}` | {w('ours', p, 'shown').show()} | {w('nsis', p, 'shown').show()} | "
          f"{against(p, ('ours', 'shown'), ('nsis', 'shown'))} | {w('ours', p, 'process').show()} | "
          f"{w('nsis', p, 'process').show()} | {against(p, ('ours', 'process'), ('nsis', 'process'))} |")
    P()

    P("### Uninstalling: ours against NSIS's uninstaller")
    P()
    P("| payload | ours Yes→last message | NSIS Yes→last message | ratio | goal <= 0.8 | ours removal "
      "| NSIS removal | ratio | ours process | NSIS process |")
    P("|---|---|---|---|---|---|---|---|---|---|")
    for p in names:
        P(f"| `{p}` | {w('ours-un', p, 'span').show()} | {w('nsis-un', p, 'span').show()} | "
          f"{against(p, ('ours-un', 'span'), ('nsis-un', 'span'), 0.8)} | {w('ours-un', p, 'copy').show()} | "
          f"{w('nsis-un', p, 'copy').show()} | {against(p, ('ours-un', 'copy'), ('nsis-un', 'copy'))} | "
          f"{w('ours-un', p, 'process').show()} | {w('nsis-un', p, 'process').show()} |")
    P()
    left = [(r["program"], r["payload"], r["round"], r["files"]) for r in wine
            if r["program"].endswith("-un") and r["files"]]
    for prog, p, rnd, n in left:
        P(f"Check failed: {prog} `{p}` round {rnd:.0f} left {n:.0f} payload files.")
    if left:
        P()

    def per_file(f, n):
        return f"{f.median / n * 1000:.0f} µs" if f else "-"

    P("### CPU: the program and the Wine server")
    P()
    P("Over the span compared: ours Next→finish, NSIS Install→Close, NSIS `/S` and the floor their whole "
      "process. Server per file: the server's CPU over the span divided by the payload's files.")
    P()
    P("| payload | ours | its server | per file | NSIS | its server | per file | NSIS /S | its server | per file "
      "| floor | its server | per file | ours / NSIS /S server |")
    P("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for p in names:
        n = facts[p][0]
        cells = []
        for prog in ("ours", "nsis", "nsis-s", "floor"):
            sv = w(prog, p, "server")
            cells += [w(prog, p, "cpu").show(), sv.show(), per_file(sv, n)]
        P(f"| `{p}` | " + " | ".join(cells) + f" | {against(p, ('ours', 'server'), ('nsis-s', 'server'))} |")
    P()

    P("### Time and peak memory against the file count")
    P()
    P("Medians; per file = the median divided by the number of files. Peak memory is the program's "
      "peak resident set (VmHWM), Wine's own libraries included.")
    P()
    P("| payload | files | ours Next→finish | per file | NSIS /S | per file | floor | per file | ours peak "
      "| NSIS peak | floor peak |")
    P("|---|---|---|---|---|---|---|---|---|---|---|")
    for p in names:
        n = facts[p][0]
        per = lambda f: per_file(f, n)
        mem = lambda f: f"{max(f.s) / 1024:.1f} MiB" if f else "-"
        a, b, c = w("ours", p, "span"), w("nsis-s", p, "process"), w("floor", p, "process")
        P(f"| `{p}` | {n} | {a.show()} | {per(a)} | {b.show()} | {per(b)} | {c.show()} | {per(c)} "
          f"| {mem(w('ours', p, 'peak'))} | {mem(w('nsis-s', p, 'peak'))} | {mem(w('floor', p, 'peak'))} |")
    P()
    if "files1000" in names and "files50000" in names:
        one, fifty = w("ours", "files1000", "span"), w("ours", "files50000", "span")
        if one and fifty:
            k = fifty.median / (50 * one.median)
            P(f"Time per file from 1,000 to 50,000 files: the 50,000-file Next→finish took {k:.2f} × 50 times "
              f"the 1,000-file one; goal within 2×: {goal(k <= 2.0)}.")
            P()
        peak = w("ours", "files50000", "peak")
        if peak:
            P(f"installer.exe's peak memory at 50,000 files: {max(peak.s) / 1024:.1f} MiB (goal under 64 MiB: "
              f"{goal(max(peak.s) < 64 * 1024)}).")
            P()

    P("### The load of every round")
    P()
    P("The 1-minute load average just before each run (runs in the order of the round: odd rounds ours, "
      "NSIS /S, NSIS with pages, the floor; even rounds the other way round; each uninstaller right after "
      "its install).")
    P()
    progs = ["ours", "ours-un", "nsis-s", "nsis", "nsis-un", "floor"]
    P("| payload | round | " + " | ".join(progs) + " |")
    P("|---|---|" + "---|" * len(progs))
    for p in names:
        for rnd in sorted({r["round"] for r in wine if r["payload"] == p}):
            loads = {r["program"]: r["load"] for r in wine if r["payload"] == p and r["round"] == rnd}
            P(f"| `{p}` | {rnd:.0f} | " + " | ".join(f"{loads[g]:.2f}" if loads.get(g) is not None else "-"
                                                    for g in progs) + " |")
    P()

    P("### What changed in the method, and what it does to the figures")
    P()
    P("Before, the table set installer.exe's Next click alone against NSIS's whole `/S` process (Wine's "
      "process start, NSIS's CRC check of its own file and its exit included), NSIS copied with `File /r` "
      "into a folder of its own (`C:\\nsis-out`), nothing was warmed per payload, and the UI driver walked "
      "ours with one Wine process per click. Now each program is also measured over the span that matches "
      "the other's (ours and NSIS with pages, click to finish; both walked, start to first page and start to "
      "end by one driver process), the floor stands beside them, the first round warms every run, and the "
      "load of every run is kept. The prefix is now made as the e2e checks make it: with window frames left "
      "to a window manager, and none running on the bench's display, every window that hid waited two "
      "seconds for it, so each answered message box and each program's end took two seconds more, for both "
      "installers and both uninstallers. The floor and installer.exe make their files new (`CREATE_NEW`): "
      "overwriting an absent file costs more under Wine on ext4 (above). The old ratio from this run's own "
      "figures, beside the matched one:")
    P()
    P("| payload | ours Next→finish / NSIS /S process (the old measure) | ours Next→finish / NSIS Install→Close "
      "| ours process / NSIS process, both walked |")
    P("|---|---|---|---|")
    for p in names:
        P(f"| `{p}` | {against(p, ('ours', 'span'), ('nsis-s', 'process'))} | "
          f"{against(p, ('ours', 'span'), ('nsis', 'span'))} | {against(p, ('ours', 'process'), ('nsis', 'process'))} |")
    P()
    settles = [int(l.split()[-1]) for l in
               (open(f"{out}/wine.settle").read().splitlines() if os.path.exists(f"{out}/wine.settle") else [])
               if l.split() and l.split()[-1].isdigit()]
    if settles:
        settles.sort()
        P("Every run, install or removal, now starts on a settled disk (`bench/settle.sh`): after `sync` the "
          "bench waits until the scratch disk has had nothing in flight and no write or discard completed for "
          "300 ms (at most 10 s). Without it a run paid for what the run before left to the disk (its removal's "
          "discards on a disk mounted with `discard`, the journal's writes), and which run came before "
          "differed from round to round. The removals now start with the installed files "
          "on the disk, as on a user's machine, not still in the cache. "
          f"Waited over {len(settles)} runs: median {settles[len(settles) // 2]} ms, longest {settles[-1]} ms "
          "(300 ms is the least: the disk was already quiet).")
        P()
    if "flat10000" in names:
        P("`flat10000` is the second 10,000-file layout, 50 folders of 200 side by side, beside `files10000`'s "
          "two levels of 10 folders with 100 files each.")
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
  "run and `cp -r`'s under /usr/bin/time (page cache warm, the disk settled between runs as above, not timed); "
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
