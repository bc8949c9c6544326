#!/usr/bin/env python3
"""Section 4 of bench/RESULTS.md from the figures bench/soak wrote: the rounds
of bench/receive_soak when OUT holds them (OUT/receive_soak), else one run
of bench/soak.

    soak_report.py OUT            prints the section
    soak_report.py OUT RESULTS    replaces the section in RESULTS (or appends it)
"""
import datetime
import glob
import os
import platform
import statistics
import sys

HEADING = "## 4. Soak"


def kv(path):
    d = {}
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            k, _, v = line.strip().partition(" ")
            if k:
                d[k] = v
    return d


def weight_text(frame):
    """The weight text the tool shows for a sign-led frame (its offsets 0 to 7)."""
    text = "-" if frame[0] == "-" else ""
    significant = False
    for k in range(1, 8):
        c = frame[k]
        if c == ".":
            text += "."
            continue
        if not significant and c == "0" and k < 7 and frame[k + 1] != ".":
            continue
        text += str(ord(c) - 48)
        significant = True
    return text


def machine():
    cpu = platform.processor()
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    return f"{cpu}, {os.cpu_count()} cores (shared with other work), {platform.system()} {platform.release()}"


def met(ok):
    return "**met**" if ok else "**NOT met**"


def section(out):
    if os.path.isdir(os.path.join(out, "receive_soak")):
        return rounds_section(out)
    s = kv(os.path.join(out, "soak.txt"))
    lines = [HEADING, ""]
    P = lambda text="": lines.append(text)
    if not s or "not_measured" in s:
        P("Not measured: " + s.get("not_measured", "bench/soak did not run").replace("_", " ") + ".")
        return "\n".join(lines) + "\n"
    f = lambda k: float(s.get(k, "nan"))
    i = lambda k: int(s.get(k, "-1") or -1)
    now = s.get("run_utc", datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d_%H:%M")).replace("_", " ")
    secs = i("seconds")
    cms = i("continuous_ms")
    P(f"Run by `bench/soak` on {now} UTC, {secs} s, under {s.get('wine_version', 'Wine')} "
      f"and Xvfb; {machine()}.")
    P()
    P(f"`boardsim --continuous {cms} --drift 0.5` on a pseudo-terminal linked as COM5 of a fresh prefix "
      f"(the e2e modem-line shim preloaded), at 9600 bit/s: a weight frame unasked every {cms} ms and "
      "an answer to every poll, the weight moving so that every frame shows another one. boardtool.exe "
      "opens COM5 through `OpenButton` (UI driver) and is then left alone. The board starts silent: "
      f"{f('idle_wall_s') if 'idle_wall_s' in s else 0:.0f} s of baseline with the port open and every "
      "poll unanswered; then it is switched on (`silent 0` on its standard input) and the soak runs, so "
      "every frame it sends falls after the tool's open sequence and is the tool's to count. At the end "
      "boardsim is stopped (SIGTERM, it writes `--stats`), the tool gets 1.5 s to take what is on its "
      "way, and the UI driver reads the counters and `ReceiveBox`.")
    P()
    sent = i("board_weight_frames_sent")
    lines_rx = i("tool_receive_lines")
    last = s.get("board_last_weight_frame", "-").replace("_", " ")
    last_text = weight_text(last) if len(last) >= 8 else "-"
    shown = s.get("tool_weight", "")
    lost = sent - lines_rx
    median, p99, gmax = f("board_poll_gap_median_ms"), f("board_poll_gap_p99_ms"), f("board_poll_gap_max_ms")
    cpu = f("cpu_tool_pct")
    P("| figure | value | goal | |")
    P("|---|---|---|---|")
    P(f"| weight frames sent by boardsim | {sent} | | |")
    P(f"| weight replies the tool counted (lines appended to `ReceiveBox`) | {lines_rx} | | |")
    P(f"| frames lost | {lost} ({100.0 * lost / max(sent, 1):.1f} %) | 0 | {met(lost <= 0)} |")
    P(f"| `WeightDisplay` at the end / weight of the board's last frame | {shown} / {last_text} | equal | "
      f"{met(shown == last_text)} |")
    P(f"| poll gap as boardsim hears it, median | {median:.1f} ms | 200 ms +- 5 ms | {met(abs(median - 200) <= 5)} |")
    P(f"| poll gap, 99th percentile / largest | {p99:.1f} ms / {gmax:.1f} ms | | |")
    P(f"| CPU time of boardtool.exe during the soak, % of one core | {cpu:.2f} % | under 2 % | {met(cpu < 2)} |")
    if "idle_tool_pct" in s:
        P(f"| CPU time of boardtool.exe, baseline (port open, board silent) | {f('idle_tool_pct'):.2f} % | | |")
    P()
    P(f"Polls: boardsim heard {i('board_polls_heard')} (baseline and soak); the tool shows 测试 "
      f"{s.get('tool_sent')}, 正常 {s.get('tool_good')}, 错误 {s.get('tool_error')}. 正常 is cut back to "
      "the polls sent at every poll, so in continuous transmission it cannot count frames; every weight "
      "reply appends one line to `ReceiveBox`, and those lines are the count above. The box keeps only "
      "its newest lines (past 30000 characters it drops whole lines from its start down to 20000), so "
      f"the UI driver read it every 2 s ({s.get('tool_receive_reads')} reads) and `bench/box_lines.py` "
      "counted the lines across the reads. At the end `ReceiveBox` held "
      f"{s.get('tool_receive_chars')} characters, its last line "
      f"\"{s.get('tool_receive_last', '').replace('_', ' ')}\".")
    P()

    def threads(prefix, total):
        ts = [(k[len(prefix):], float(v)) for k, v in s.items() if k.startswith(prefix)]
        rest = total - sum(v for _, v in ts)
        return ", ".join(f"{n} {v:.2f} %" for n, v in ts) + f", threads that came and went {max(rest, 0):.2f} %"

    P(f"CPU: utime + stime of the Wine process of boardtool.exe (found by its name and prefix; all its "
      f"threads) from /proc/PID/stat, over {f('cpu_wall_s'):.0f} s of wall time: {f('cpu_tool_s'):.2f} s. "
      f"wineserver, not counted, used {f('cpu_wineserver_pct'):.2f} % of a core. By thread (% of a core; "
      "gui is the GUI thread, the busiest other long-lived one the receiver, the one of the baseline "
      "Wine's event wait): "
      + threads("cpu_thread_", cpu) + ".")
    if "idle_tool_pct" in s:
        P(f"Baseline: {f('idle_tool_pct'):.2f} % ({threads('idle_thread_', f('idle_tool_pct'))}); "
          f"wineserver {f('idle_wineserver_pct'):.2f} %.")
    P()
    P(RECEIVE_NOTES)
    if "notes" in s:
        P()
        P(s["notes"].replace("_", " "))
    return "\n".join(lines) + "\n"


RUNS_HEADER = ("| run (UTC) | s | frames sent | counted | lost | poll gap median / p99 / max (ms) "
               "| CPU soak / baseline | wineserver |")


def run_row(out):
    s = kv(os.path.join(out, "soak.txt"))
    if not s or "not_measured" in s:
        return None
    g = lambda k: float(s.get(k, "nan"))
    sent, rx = int(s["board_weight_frames_sent"]), int(s["tool_receive_lines"])
    now = s.get("run_utc", datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d_%H:%M")).replace("_", " ")
    return (f"| {now} | {s['seconds']} | {sent} | {rx} | {sent - rx} ({100.0 * (sent - rx) / max(sent, 1):.1f} %) "
            f"| {g('board_poll_gap_median_ms'):.1f} / {g('board_poll_gap_p99_ms'):.1f} / {g('board_poll_gap_max_ms'):.1f} "
            f"| {g('cpu_tool_pct'):.2f} % / {g('idle_tool_pct'):.2f} % | {g('cpu_wineserver_pct'):.2f} % |")


# --- the rounds of bench/receive_soak ---------------------------------------

def run_figures(path):
    """The figures of one bench/soak run, or None when it measured nothing."""
    s = kv(os.path.join(path, "soak.txt"))
    if not s or "not_measured" in s or "cpu_gui_pct" not in s:
        return None
    f = lambda k: float(s.get(k, "nan"))
    sent, shown = int(s.get("board_weight_frames_sent", "0")), int(s.get("tool_receive_lines", "0"))
    last = s.get("board_last_weight_frame", "-").replace("_", " ")
    return {
        "gui": f("cpu_gui_pct"),
        "gui_ms_per_frame": f("cpu_gui_pct") / 100 * f("cpu_wall_s") * 1000 / max(shown, 1),
        "tool": f("cpu_tool_pct"),
        "server": f("cpu_wineserver_pct"),
        "both": f("cpu_tool_pct") + f("cpu_wineserver_pct"),
        "idle_both": f("idle_tool_pct") + f("idle_wineserver_pct"),
        "idle_gui": f("idle_gui_pct"),
        "sent": sent,
        "shown": shown,
        "lost_pct": 100.0 * (sent - shown) / max(sent, 1),
        "gap_median": f("board_poll_gap_median_ms"),
        "gap_p99": f("board_poll_gap_p99_ms"),
        "gap_max": f("board_poll_gap_max_ms"),
        "display_ok": len(last) >= 8 and s.get("tool_weight", "") == weight_text(last),
        "wine": s.get("wine_version", "Wine"),
        "utc": s.get("run_utc", "").replace("_", " "),
    }


def spread(values, fmt):
    values = [v for v in values if v == v]
    if not values:
        return "-"
    m = statistics.median(values)
    if len(values) == 1:
        return fmt.format(m)
    return f"{fmt.format(m)} ({fmt.format(min(values))}-{fmt.format(max(values))})"


def rounds_section(out):
    runs_dir = os.path.join(out, "receive_soak")
    plan = kv(os.path.join(runs_dir, "plan.txt"))
    runs = {}
    for d in sorted(glob.glob(os.path.join(runs_dir, "*-*-*"))):
        _, mode, build = os.path.basename(d).split("-", 2)
        fig = run_figures(d)
        if fig:
            runs.setdefault((mode, build), []).append(fig)
    lines = [HEADING, ""]
    P = lambda text="": lines.append(text)
    if not runs:
        P("Not measured: no run of `bench/soak` measured anything (see the soak logs of bench/receive_soak).")
        return "\n".join(lines) + "\n"
    every = [r for rs in runs.values() for r in rs]
    builds = ["this"] + (["compare"] if any(b == "compare" for _, b in runs) else [])
    first = min(r["utc"] for r in every if r["utc"]) if any(r["utc"] for r in every) else "-"
    rounds = plan.get("rounds", "?")
    P(f"Run by `bench/receive_soak` from {first} UTC: {rounds} round{'' if rounds == '1' else 's'} of "
      f"{plan.get('seconds', '?')} s per mode and build, under {every[0]['wine']} and Xvfb; {machine()}.")
    P()
    P("Each run is one `bench/soak`: `boardsim` on a pseudo-terminal linked as COM5 of a fresh prefix (the e2e "
      "modem-line shim preloaded), at 9600 bit/s; boardtool.exe opens COM5 through `OpenButton` (UI driver) and "
      "is then left alone. First 15 s of baseline with the port open and the board silent, then the board "
      "answers every poll and, in the *continuous* mode, sends a weight frame unasked every 20 ms besides "
      "(about 50 frames a second, the weight moving so that every frame shows another one); in the *polls* "
      "mode it answers the polls alone. CPU is utime + stime from /proc: the GUI thread is the first thread "
      "of the Wine process of boardtool.exe (`/proc/PID/task/PID/stat`), the tool all its threads, and "
      "wineserver the prefix's server, over the measured phase; % of one core. Figures are medians over "
      "the rounds with the lowest and highest in brackets.")
    if "compare" in builds:
        P()
        P(f"*this* is the tree at {plan.get('this', '?')}; *compare* is `{plan.get('compare', '?')}`, run in "
          "the same rounds, interleaved with it (the order alternating from round to round).")
    P()

    def table(mode, rows):
        head = "| figure | " + " | ".join(f"{b} build" for b in builds) + " | goal | |"
        P(head)
        P("|---|" + "---|" * len(builds) + "---|---|")
        for label, key, fmt, goal, test in rows:
            cells = []
            for b in builds:
                rs = runs.get((mode, b), [])
                cells.append(spread([r[key] for r in rs], fmt) + ("" if rs else ""))
            verdict = ""
            if test:
                rs = runs.get((mode, "this"), [])
                if rs:
                    verdict = met(test(statistics.median([r[key] for r in rs])))
            P(f"| {label} | " + " | ".join(cells) + f" | {goal} | {verdict} |")
        P()

    P("### Continuous transmission, about 50 weight frames a second")
    P()
    table("continuous", [
        ("GUI thread, % of a core", "gui", "{:.1f} %", "below 12 %", lambda v: v < 12),
        ("GUI thread per weight frame shown", "gui_ms_per_frame", "{:.2f} ms", "", None),
        ("boardtool.exe, all threads", "tool", "{:.1f} %", "", None),
        ("wineserver", "server", "{:.1f} %", "", None),
        ("boardtool.exe + wineserver", "both", "{:.1f} %", "", None),
        ("weight frames the board sent", "sent", "{:.0f}", "", None),
        ("frames lost (sent, not shown in `ReceiveBox`)", "lost_pct", "{:.1f} %", "", None),
        ("poll gap as the board heard it, median", "gap_median", "{:.1f} ms", "200 ms", None),
        ("poll gap, 99th percentile", "gap_p99", "{:.1f} ms", "", None),
        ("baseline (port open, board silent): boardtool.exe + wineserver", "idle_both", "{:.2f} %", "", None),
    ])
    P("### Polls alone, five replies a second")
    P()
    table("polls", [
        ("boardtool.exe + wineserver, % of a core", "both", "{:.1f} %", "below 8 %", lambda v: v < 8),
        ("boardtool.exe, all threads", "tool", "{:.1f} %", "", None),
        ("GUI thread", "gui", "{:.1f} %", "", None),
        ("wineserver", "server", "{:.1f} %", "", None),
        ("replies lost", "lost_pct", "{:.1f} %", "", None),
        ("poll gap as the board heard it, median", "gap_median", "{:.1f} ms", "200 ms", None),
        ("poll gap, 99th percentile", "gap_p99", "{:.1f} ms", "", None),
    ])
    shown_ok = [r["display_ok"] for rs in runs.values() for r in rs]
    P(f"`WeightDisplay` showed the weight of the board's last frame at the end of {sum(shown_ok)} of "
      f"{len(shown_ok)} runs. Frames are counted as the lines `ReceiveBox` gained (the UI driver reads it every "
      "2 s, `bench/box_lines.py`); in continuous transmission a frame is lost when a poll's discard of the "
      "driver's input (before every write) catches it on its way.")
    P()
    P(RECEIVE_NOTES)
    return "\n".join(lines) + "\n"


RECEIVE_NOTES = """How the receive path works now (`platform/win32/serial_port.cpp`, `boardtool/link/reply_processing.cpp`):

- The receiver thread keeps one read of one byte pending while the line is quiet; it costs nothing then.
  Before, it waited for the port's events, and under Wine 8 such a wait is a thread that asks the line
  every millisecond, started afresh for every wait: 4 to 5 % of a core with the port open and the board
  silent, and one thread started per batch of bytes while the board sent.
- When a byte comes the receiver takes what else the driver holds at once, so a poll's discard finds
  little there, and it wakes the GUI thread once the burst is over: when the line has been quiet for a
  few byte times, or after 100 ms on a line that never falls quiet. The window's work (labels, their
  painting, `ReceiveBox`) is then done once for several frames, not once per frame.
- `ReceiveBox` takes the lines of one batch in one edit with its redraw held, trimmed as if they had
  come one by one.
- The queue waiting for the GUI thread holds at most 16 KiB (beyond it bytes are dropped and counted,
  as a UART's overrun), and one delivery hands over at most 512 bytes; when more wait, the next batch
  comes on a timer message, after input, painting and the other timers.
- Frames lost: before each write the tool discards what the driver still holds in both directions, and a
  poll is four writes ("P", "0", CR, LF). In continuous transmission a frame is nearly always on the line
  when a poll goes out, and its bytes not yet taken by the receiver go with the discard; with polls alone
  nothing is in flight at a poll. The discard before every write is how the tool is designed to send.
- `ReceiveBox` is a Windows edit box with a scroll bar. Under Wine every change of it cost some
  milliseconds of the GUI thread, most of it repainting the scroll bar, which the edit control's own
  handling of WM_SETREDRAW does not hold back; it now holds the window's redraw switch instead.
- The labels a reply changes (`platform/win32/controls.cpp`, `control_paint.cpp`) are painted once with
  the next paint. Before, the static control drew a label at once whenever its text changed, and the
  paint that followed drew it again; each such paint also drew everything under the label (the tab
  control's pane, frames, other labels), which a label now keeps as a copy until something under it
  changes. The status animation changes its label once per frame instead of up to three times.
"""


def splice(results, text, row, keep_runs=True):
    """Puts the section into RESULTS; the table of single runs keeps the rows of earlier runs."""
    old = open(results, encoding="utf-8").read() if os.path.exists(results) else ""
    at = old.find(HEADING)
    rest = -1
    rows = []
    if at >= 0:
        rest = old.find("\n## ", at + len(HEADING))
        body = old[at:rest if rest >= 0 else len(old)]
        rows = [l for l in body.splitlines() if l.startswith("| 20")]
    if row:
        rows.append(row)
    if rows and keep_runs:
        text += "\nEvery standalone run of `bench/soak` so far (the newest last):\n\n" + RUNS_HEADER + "\n" + \
            "|---|---|---|---|---|---|---|---|\n" + "\n".join(rows) + "\n"
    if at < 0:
        new = old.rstrip("\n") + "\n\n" + text
    else:
        new = old[:at] + text + (old[rest:] if rest >= 0 else "")
    open(results, "w", encoding="utf-8").write(new)


if __name__ == "__main__":
    text = section(sys.argv[1])
    if len(sys.argv) > 2:
        rounds = os.path.isdir(os.path.join(sys.argv[1], "receive_soak"))
        splice(sys.argv[2], text, None if rounds else run_row(sys.argv[1]), not rounds)
    else:
        sys.stdout.write(text)
