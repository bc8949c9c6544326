#!/usr/bin/env python3
"""Section 5 of bench/RESULTS.md from the output of bench/line_gone.

    line_gone_report.py OUT            prints the section
    line_gone_report.py OUT RESULTS    replaces the section in RESULTS (or appends it)
"""
import os
import statistics
import sys

HEADING = "## 5. A line that goes away"
PHASES = [("idle", "idle (port open, board silent)"), ("polls", "polls alone (the board answers)"),
          ("gone", "line gone (board off the line, COM5 out of the prefix)")]


def read(out):
    info, runs = {}, {}
    for line in open(os.path.join(out, "line_gone.txt"), encoding="utf-8"):
        parts = line.split()
        if not parts:
            continue
        if parts[0].isdigit() and len(parts) >= 3:
            build, what = parts[1], parts[2]
            runs.setdefault(build, {}).setdefault(what, []).append(parts[3:])
        else:
            info[parts[0]] = line[len(parts[0]):].strip()
    return info, runs


def spread(values, fmt):
    if not values:
        return "not measured"
    return f"{fmt(statistics.median(values))} ({fmt(min(values))}-{fmt(max(values))})"


def pct(v):
    return f"{v:.2f} %"


def section(out):
    info, runs = read(out)
    builds = [b for b in ("this", "compare") if b in runs]
    names = {"this": f"this build ({info.get('this', '-')})", "compare": "peer"}
    text = [HEADING, ""]
    text.append(f"Run by `bench/line_gone` on {info.get('date', '?')}: {info.get('rounds')} rounds of "
                f"{info.get('seconds')} s a phase, the 32-bit build under {info.get('wine_version', '?')} and Xvfb; "
                f"{info.get('machine', '?')}; load average {info.get('load_start', '?')} at the start, "
                f"{info.get('load_end', '?')} at the end.")
    if "compare" in info:
        text.append("")
        peer = info["compare"]
        if peer.startswith(os.getcwd() + os.sep):
            peer = os.path.relpath(peer)
        text.append(f"The peer is `{peer}`, boardtool.exe built from the tree before a lost line was "
                    "noticed; both ran in every round, interleaved, their order alternating.")
    text.append("")
    text.append("Each run: `boardsim` on a pseudo-terminal mapped to COM5 of one prefix (the e2e modem-line shim "
                "preloaded), boardtool.exe opens it through `OpenButton` (UI driver); then three phases one after "
                "another: the board silent (the tool polls, nothing answers), the board answering the polls, and "
                "the board off the line (`drop 0`: its terminal closes) with COM5's link removed from the prefix. "
                "CPU is utime + stime from /proc of the tool's Wine process (all threads) and of the prefix's Wine "
                "server over each phase, % of one core; medians over the rounds, lowest and highest in brackets. "
                "Then a new terminal becomes COM5 with another load on the board: the time until `WeightDisplay` "
                "shows it (the UI driver's clock against the script's).")
    text.append("")
    header = "| figure | " + " | ".join(names[b] for b in builds) + " | goal | |"
    text.append(header)
    text.append("|---" * (len(builds) + 3) + "|")

    def col(build, what, i):
        return [float(r[i]) for r in runs.get(build, {}).get(what, []) if len(r) > i]

    for key, label in PHASES:
        for i, who in ((0, "boardtool.exe"), (1, "wineserver")):
            cells = [spread(col(b, key, i), pct) for b in builds]
            text.append(f"| {label}: {who} | " + " | ".join(cells) + " |  |  |")
        sums = {b: [a + s for a, s in zip(col(b, key, 0), col(b, key, 1))] for b in builds}
        goal, verdict = "", ""
        if key == "gone":
            goal = "below 1 %"
            ours = sums.get("this", [])
            verdict = ("**met**" if ours and max(ours) < 1 else "**NOT met**") if ours else ""
        text.append(f"| {label}: both | " + " | ".join(spread(sums[b], pct) for b in builds) +
                    f" | {goal} | {verdict} |")
    polls = [spread([float(r[0]) for r in runs.get(b, {}).get("gone_polls", [])], lambda v: f"{v:.0f}")
             for b in builds]
    text.append("| polls sent while the line was gone | " + " | ".join(polls) + " | 0 |  |")
    backs = []
    for b in builds:
        vals = [r[0] for r in runs.get(b, {}).get("back_ms", [])]
        ms = [float(v) for v in vals if v != "none"]
        never = len(vals) - len(ms)
        cell = spread(ms, lambda v: f"{v:.0f} ms") if ms else "never"
        if ms and never:
            cell += f", never in {never} of {len(vals)}"
        backs.append(cell)
    text.append("| live weight after the line came back | " + " | ".join(backs) + " | within 2 s |  |")
    missing = sum(len(v) for b in builds for k, v in runs.get(b, {}).items() if k == "not_measured")
    if missing:
        text.append("")
        text.append(f"{missing} run(s) not measured (see line_gone.log).")
    text.append("")
    return "\n".join(text)


def splice(results, text):
    old = open(results, encoding="utf-8").read() if os.path.exists(results) else ""
    at = old.find(HEADING)
    if at < 0:
        new = old.rstrip("\n") + "\n\n" + text
    else:
        rest = old.find("\n## ", at + len(HEADING))
        new = old[:at] + text + (old[rest + 1:] if rest >= 0 else "")
    open(results, "w", encoding="utf-8").write(new)


if __name__ == "__main__":
    section_text = section(sys.argv[1])
    if len(sys.argv) > 2:
        splice(sys.argv[2], section_text)
    else:
        sys.stdout.write(section_text)
