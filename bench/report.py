#!/usr/bin/env python3
"""Turns the JSON results of the benchmarks (Google Benchmark, --benchmark_out) into the
tables of ratios: each conversion beside memcpy and OpenCV, the band speed-ups, the display
tick, the histogram and the writers. Of repeated runs it takes the fastest, which a loaded
machine disturbs least; single-thread rows compare CPU time, band rows real time."""

import json
import re
import sys

SIZES = {"0": "1360x1024", "1": "2448x2048"}

# Format, Vistrel's benchmark, then yardsticks: a label and the benchmarks whose times add up.
CONVERSIONS = [
    ("Mono8", "ConvertOne/Mono8", [("memcpy 1 B/px", ["Memcpy/Bytes1"]), ("memcpy 4 B/px", ["Memcpy/Bytes4"]),
                                   ("GRAY2BGRA", ["OpenCvColour/GRAY2BGRA"])]),
    ("Mono16", "ConvertOne/Mono16", [("convertScaleAbs", ["OpenCvScale/ScaleAbs_16UC1"]),
                                     ("convertScaleAbs+GRAY2BGRA", ["OpenCvScale/ScaleAbs_16UC1", "OpenCvColour/GRAY2BGRA"])]),
    ("Mono12Packed", "ConvertOne/Mono12Packed", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"])]),
    ("Bayer8", "ConvertOne/Bayer8", [("BayerRG2BGR", ["OpenCvColour/BayerRG2BGR_8U"]),
                                     ("BayerRG2BGRA", ["OpenCvColour/BayerRG2BGRA_8U"])]),
    ("Bayer8 off", "ConvertOne/Bayer8Off", [("GRAY2BGRA", ["OpenCvColour/GRAY2BGRA"])]),
    ("Bayer16", "ConvertOne/Bayer16", [("convertScaleAbs+BayerRG2BGR", ["OpenCvScale/ScaleAbs_16UC1", "OpenCvColour/BayerRG2BGR_8U"])]),
    ("Bayer16 off", "ConvertOne/Bayer16Off", [("convertScaleAbs", ["OpenCvScale/ScaleAbs_16UC1"])]),
    ("Bayer12Packed", "ConvertOne/Bayer12Packed", [("convertScaleAbs+BayerRG2BGR", ["OpenCvScale/ScaleAbs_16UC1", "OpenCvColour/BayerRG2BGR_8U"])]),
    ("Bayer12Packed off", "ConvertOne/Bayer12PackedOff", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"])]),
    ("Rgb24", "ConvertOne/Rgb24", [("RGB2BGR", ["OpenCvColour/RGB2BGR"]), ("BGR2BGRA", ["OpenCvColour/BGR2BGRA"])]),
    ("Bgr24", "ConvertOne/Bgr24", [("memcpy 3 B/px", ["Memcpy/Bytes3"]), ("memcpy 4 B/px", ["Memcpy/Bytes4"]),
                                   ("BGR2BGRA", ["OpenCvColour/BGR2BGRA"])]),
    ("Rgb48", "ConvertOne/Rgb48", [("convertScaleAbs", ["OpenCvScale/ScaleAbs_16UC3"])]),
    ("Rgba32", "ConvertOne/Rgba32", [("memcpy 4 B/px", ["Memcpy/Bytes4"]), ("RGBA2BGR", ["OpenCvColour/RGBA2BGR"]),
                                     ("RGBA2BGRA", ["OpenCvColour/RGBA2BGRA"])]),
    ("Bgra32", "ConvertOne/Bgra32", [("memcpy 4 B/px", ["Memcpy/Bytes4"]), ("BGRA2BGR", ["OpenCvColour/BGRA2BGR"])]),
    ("Yuv411", "ConvertOne/Yuv411", [("YUV2BGR_I420", ["OpenCvColour/YUV2BGR_I420"])]),
    ("Yuv422", "ConvertOne/Yuv422", [("YUV2BGR_UYVY", ["OpenCvColour/YUV2BGR_UYVY"])]),
    ("Yuv444", "ConvertOne/Yuv444", [("YUV2BGR", ["OpenCvColour/YUV2BGR"])]),
    ("Mono10p", "ConvertOne/Mono10p", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"]),
                                       ("bandwidth 1.25+4 B/px", ["Bandwidth/Mono10p"])]),
    ("Mono12p", "ConvertOne/Mono12p", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"]),
                                       ("bandwidth 1.5+4 B/px", ["Bandwidth/Mono12Packed"])]),
    ("Mono10Packed", "ConvertOne/Mono10Packed", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"]),
                                                 ("bandwidth 1.5+4 B/px", ["Bandwidth/Mono12Packed"])]),
    ("Bayer10p", "ConvertOne/Bayer10p", [("BayerRG2BGR", ["OpenCvColour/BayerRG2BGR_8U"]),
                                         ("BayerRG2BGRA", ["OpenCvColour/BayerRG2BGRA_8U"]),
                                         ("bandwidth 1.25+4 B/px", ["Bandwidth/Mono10p"])]),
    ("Bayer10p off", "ConvertOne/Bayer10pOff", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"]),
                                                ("bandwidth 1.25+4 B/px", ["Bandwidth/Mono10p"])]),
    ("Bayer12p", "ConvertOne/Bayer12p", [("BayerRG2BGR", ["OpenCvColour/BayerRG2BGR_8U"]),
                                         ("BayerRG2BGRA", ["OpenCvColour/BayerRG2BGRA_8U"]),
                                         ("bandwidth 1.5+4 B/px", ["Bandwidth/Mono12Packed"])]),
    ("Bayer12p off", "ConvertOne/Bayer12pOff", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"]),
                                                ("bandwidth 1.5+4 B/px", ["Bandwidth/Mono12Packed"])]),
    ("Bayer10Packed", "ConvertOne/Bayer10Packed", [("BayerRG2BGR", ["OpenCvColour/BayerRG2BGR_8U"]),
                                                   ("BayerRG2BGRA", ["OpenCvColour/BayerRG2BGRA_8U"]),
                                                   ("bandwidth 1.5+4 B/px", ["Bandwidth/Mono12Packed"])]),
    ("Bayer10Packed off", "ConvertOne/Bayer10PackedOff", [("convertScaleAbs (16-bit)", ["OpenCvScale/ScaleAbs_16UC1"]),
                                                          ("bandwidth 1.5+4 B/px", ["Bandwidth/Mono12Packed"])]),
    ("Yuv422Yuyv", "ConvertOne/Yuv422Yuyv", [("YUV2BGR_YUYV", ["OpenCvColour/YUV2BGR_YUYV"]),
                                             ("YUV2BGRA_YUYV", ["OpenCvColour/YUV2BGRA_YUYV"]),
                                             ("bandwidth 2+4 B/px", ["Bandwidth/Yuv422"])]),
]


def load(paths):
    """Fastest CPU and real time of each benchmark over its repetitions, in milliseconds."""
    best = {}
    counters = {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate" or "error_occurred" in b:
                continue
            name = re.sub(r"(/(real_time|process_time))+$", "", b["run_name"])
            unit = scale[b.get("time_unit", "ns")]
            cpu, real = b["cpu_time"] * unit, b["real_time"] * unit
            old = best.get(name)
            best[name] = (min(cpu, old[0]), min(real, old[1])) if old else (cpu, real)
            counters.setdefault(name, {}).update(
                {k: v for k, v in b.items() if isinstance(v, (int, float)) and k not in (
                    "cpu_time", "real_time", "iterations", "repetitions", "repetition_index", "threads",
                    "family_index", "per_family_instance_index")})
    return best, counters


def ms(value):
    return f"{value:8.3f}"


def conversions(best):
    print("Conversion for display, one thread, CPU time (ms); ratio = Vistrel / yardstick")
    print(f"{'format':18} {'size':10} {'Vistrel':>8}  yardsticks")
    for label, ours, yardsticks in CONVERSIONS:
        for arg, size in SIZES.items():
            mine = best.get(f"{ours}/{arg}")
            if not mine:
                continue
            parts = []
            for name, terms in yardsticks:
                times = [best.get(f"{t}/{arg}") for t in terms]
                if all(times):
                    total = sum(t[0] for t in times)
                    parts.append(f"{name} {total:.3f} = {mine[0] / total:.2f}x")
            print(f"{label:18} {size:10} {ms(mine[0])}  " + "; ".join(parts))


def bands(best):
    print("\nBands on two threads against one, real time (ms)")
    for name in sorted({n.split("/")[1] for n in best if n.startswith("ConvertSingle/")}):
        row = []
        for condition, single, banded in (("idle", "ConvertSingle", "ConvertBanded"),
                                          ("one core busy", "ConvertSingleBusy", "ConvertBandedBusy")):
            s, b = best.get(f"{single}/{name}/1"), best.get(f"{banded}/{name}/1")
            if s and b:
                row.append(f"{condition}: {s[1]:.3f} -> {b[1]:.3f} = {s[1] / b[1]:.2f}x")
        print(f"{name:12} 2448x2048  " + "; ".join(row))


def tick(best):
    print("\nDisplay tick of a Bayer8 frame (convert + histogram + paint), conversion on one thread, "
          "CPU time of the process (ms)")
    for view, tickName, paintName in (("view as large as the image", "DisplayTick/Single", "DisplayTick/SinglePaint"),
                                      ("view of a 1280x1024 screen", "DisplayTick/SingleScreen",
                                       "DisplayTick/SingleScreenPaint")):
        for arg, size in SIZES.items():
            t, p = best.get(f"{tickName}/{arg}"), best.get(f"{paintName}/{arg}")
            if t and p:
                print(f"{size:10} {view:28} tick {t[0]:.3f}, paint {p[0]:.3f} = {100 * p[0] / t[0]:.0f} % of the tick")
    for view, name in (("view as large as the image", "DisplayTick/Banded"),
                       ("view of a 1280x1024 screen", "DisplayTick/BandedScreen")):
        for arg, size in SIZES.items():
            t = best.get(f"{name}/{arg}")
            if t:
                print(f"{size:10} {view:28} tick in bands on two threads: {t[1]:.3f} real time, {t[0]:.3f} CPU")
    print("\nThe same tick with the live statistics on, and zoomed (view of a 1280x1024 screen); "
          "ratio = with / without")
    for label, base, variant, column in (
            ("statistics, one thread, CPU", "DisplayTick/SingleScreen", "DisplayTick/SingleScreenStatistics", 0),
            ("statistics, bands, real time", "DisplayTick/BandedScreen", "DisplayTick/BandedScreenStatistics", 1),
            ("zoom 8, one thread, CPU", "DisplayTick/SingleScreen", "DisplayTick/SingleScreenZoom8", 0),
            ("zoom 1/4, one thread, CPU", "DisplayTick/SingleScreen", "DisplayTick/SingleScreenZoomQuarter", 0)):
        for arg, size in SIZES.items():
            b, v = best.get(f"{base}/{arg}"), best.get(f"{variant}/{arg}")
            if b and v:
                print(f"{size:10} {label:30} {b[column]:.3f} -> {v[column]:.3f} = {v[column] / b[column]:.3f}x")


def histogram(best):
    rows = [(n.split("/", 1)[1], n) for n in best if n.startswith("CountBins/")]
    if not rows:
        return
    print("\nHistogram counting, CPU time (ms); packed formats beside the 16-bit form of their depth")
    for case, name in sorted(rows):
        theirs = best.get(f"OpenCvCalcHist/{case}")
        ratio = f" calcHist {theirs[0]:.3f} = {best[name][0] / theirs[0]:.2f}x" if theirs else ""
        depth = "10" if "10" in case else "12"
        wide = best.get(f"CountBins/Mono16Depth{depth}Scene")
        if wide and not case.startswith("Mono16") and not case.startswith("Mono8"):
            ratio += f" Mono16 depth {depth} {wide[0]:.3f} = {best[name][0] / wide[0]:.2f}x"
        print(f"{case:22} {ms(best[name][0])}{ratio}")


def writers(best, counters):
    rows = [n for n in best if n.startswith("WriteTiff/") or n.startswith("WriteBitmap/")]
    if not rows:
        return
    print("\nWriters against writing the same bytes to a new file and renaming it (plain), and the same"
          " flushed to disk first as the savers do (synced), CPU time (ms)")
    for name in sorted(rows):
        case = name.split("/", 1)[1]
        ratio = ""
        for label, key in (("plain", f"PlainWrite/{case}"), ("synced", f"PlainWrite/Synced{case}")):
            if key in best:
                ratio += f" {label} {best[key][0]:.3f} = {best[name][0] / best[key][0]:.2f}x"
        print(f"{name:28} {ms(best[name][0])}{ratio}")
    for name in sorted(n for n in counters if n.startswith("TiffPeakMemory/")):
        c = counters[name]
        print(f"{name:28} frame {c.get('frame_MiB', 0):.0f} MiB, peak resident while saving "
              f"{c.get('peak_MiB', 0):.0f} MiB ({c.get('beyond_frame_MiB', 0):.1f} MiB beyond the frame)")


def streams(counters):
    rows = [n for n in counters if n.startswith("Stream/")]
    if not rows:
        return
    print("\nSimulated streams")
    for name in sorted(rows):
        c = counters[name]
        print(f"{name.split('/')[1]:12} dropped for want of a record {c.get('dropped_at_camera', 0):.0f} "
              f"of {c.get('completed', 0):.0f}, shown {c.get('shown_per_s', 0):.1f}/s, window thread "
              f"{100 * c.get('window_thread_core_share', 0):.0f} % of a core, whole process "
              f"{100 * c.get('process_core_share', 0):.0f} %")


def main():
    best, counters = load(sys.argv[1:])
    conversions(best)
    bands(best)
    tick(best)
    histogram(best)
    writers(best, counters)
    streams(counters)


if __name__ == "__main__":
    main()
