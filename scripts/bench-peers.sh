#!/usr/bin/env bash
# Measures the program's batch, memory, check and idle figures and, in the same run, the peer
# encoders doing the same work, then prints them side by side with the ratio and the goal.
# Usage: scripts/bench-peers.sh [rows]   (default 500; the build goes to build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --with-tests --with-peers
./scripts/build-deps.sh
rows=${1:-500}
build=build-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLFEN_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target desktop_batch_bench desktop_scan_bench pipeline_bench verify_bench \
  quillfen >/dev/null
# Rows added to the table by the measurement blocks below: figure, program, peer, ratio, goal,
# separated by tabs.
extra_rows="$work/extra-rows.tsv"
: >"$extra_rows"

# Median real time in seconds of one benchmark from a JSON report.
median_of() {
  python3 - "$1" "$2" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
name = sys.argv[2]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
for b in report["benchmarks"]:
    if b["name"].startswith(name) and b.get("aggregate_name") == "median":
        print(b["real_time"] * scale[b["time_unit"]])
        break
else:
    sys.exit("no median for " + name)
EOF
}

echo "== program: batches"
"$build/bench/desktop_batch_bench" --benchmark_filter='BM_BatchZip500|BM_BatchStickerPdf500/' \
  --benchmark_format=json >"$work/batch.json" 2>/dev/null
zip_s=$(median_of "$work/batch.json" BM_BatchZip500)
pdf_s=$(median_of "$work/batch.json" BM_BatchStickerPdf500)

# Peak memory (MB) and CPU time (user + sys, s) of one batch of a benchmark run alone in its
# process: "peak cpu".
peak_and_cpu() {
  /usr/bin/time -f '%M %U %S' -o "$work/one.txt" "$build/bench/desktop_batch_bench" \
    --benchmark_filter="$1" >/dev/null 2>&1
  awk '{ printf "%.0f %.2f\n", $1 / 1024, $2 + $3 }' "$work/one.txt"
}
echo "== program: peak memory and CPU time of single batches (500 and 5,000 rows)"
read -r zip_peak_500 zip_cpu < <(peak_and_cpu 'BM_BatchZipPeakMemory/500/')
read -r zip_peak_5000 _ < <(peak_and_cpu 'BM_BatchZipPeakMemory/5000/')
read -r pdf_peak_500 pdf_cpu < <(peak_and_cpu 'BM_BatchStickerPdfPeakMemory/500/')
read -r pdf_peak_5000 _ < <(peak_and_cpu 'BM_BatchStickerPdfPeakMemory/5000/')
peak_kb=$((pdf_peak_500 * 1024))

echo "== program: generate at 640 px with its check, and the two readers alone"
"$build/bench/pipeline_bench" --benchmark_filter='^generate/design:0/px:640$' \
  --benchmark_repetitions=5 --benchmark_format=json >"$work/generate.json" 2>/dev/null
"$build/bench/verify_bench" --benchmark_filter='^two_readers/px:640$' \
  --benchmark_repetitions=5 --benchmark_format=json >"$work/readers.json" 2>/dev/null
generate_s=$(median_of "$work/generate.json" generate/design:0/px:640)
readers_s=$(median_of "$work/readers.json" two_readers/px:640)

# The same rows as the batch benchmark: a PNG of about 1200 px (qrencode scales by whole modules:
# 33 modules of 36 px) and an SVG per row.
peer_loop() {
  local out=$1
  mkdir -p "$out"
  for ((i = 1; i <= rows; i++)); do
    qrencode -s 36 -m 4 -o "$out/$i.png" "https://example.com/t/$i"
    qrencode -t SVG -o "$out/$i.svg" "https://example.com/t/$i"
  done
}
echo "== peer: qrencode loop, three runs"
# Wall and CPU time (user + sys of the loop's processes) of each run; the median run is kept.
peer_runs=()
for run in 1 2 3; do
  TIMEFORMAT='%R %U %S'
  { time peer_loop "$work/qrencode-$run" >/dev/null 2>&1; } 2>"$work/peer-time.txt"
  peer_runs+=("$(awk '{ print $1, $2 + $3 }' "$work/peer-time.txt")")
done
read -r qrencode_s qrencode_cpu < <(printf '%s\n' "${peer_runs[@]}" | sort -g | sed -n 2p)
printf '%s\t%s\t%s\t%s\t%s\n' \
  "ZIP batch CPU (user+sys)" "${zip_cpu} s" "qrencode loop ${qrencode_cpu} s" \
  "$(awk "BEGIN { printf \"%.2fx\", $zip_cpu / $qrencode_cpu }")" "-" \
  "sticker PDF batch CPU (user+sys)" "${pdf_cpu} s" "qrencode loop ${qrencode_cpu} s" \
  "$(awk "BEGIN { printf \"%.2fx\", $pdf_cpu / $qrencode_cpu }")" "-" \
  "peak memory, ZIP batch 500 / 5,000 rows" "${zip_peak_500} / ${zip_peak_5000} MB" "-" "-" \
  "<= 150 MB, flat" \
  "peak memory, PDF batch 500 / 5,000 rows" "${pdf_peak_500} / ${pdf_peak_5000} MB" "-" "-" \
  "<= 150 MB, flat" >>"$extra_rows"

echo "== peer: zint --batch (for reference)"
for ((i = 1; i <= rows; i++)); do echo "https://example.com/t/$i"; done >"$work/rows.txt"
mkdir -p "$work/zint"
start=$(date +%s.%N)
(cd "$work/zint" && zint --barcode=58 --batch --filetype=png --scale=18 -i "$work/rows.txt" >/dev/null)
end=$(date +%s.%N)
zint_s=$(awk "BEGIN { print $end - $start }")

echo "== program: scan a 12-megapixel phone photo, beside zxing-cpp reading it alone"
scan_figures() {
  "$build/bench/desktop_scan_bench" --benchmark_filter='Phone.*Code' --benchmark_repetitions=5 \
    --benchmark_format=json >"$work/scan.json" 2>/dev/null
  local with without zxing_with zxing_without scan_peak
  with=$(median_of "$work/scan.json" BM_ScanPhoneJpegWithOneCode)
  without=$(median_of "$work/scan.json" BM_ScanPhoneJpegWithoutCode)
  zxing_with=$(median_of "$work/scan.json" BM_ZxingAlonePhoneJpegWithOneCode)
  zxing_without=$(median_of "$work/scan.json" BM_ZxingAlonePhoneJpegWithoutCode)
  /usr/bin/time -f '%M' -o "$work/scan-peak.txt" "$build/bench/desktop_scan_bench" \
    --benchmark_filter=BM_ScanPhoneJpegPeakMemory >/dev/null 2>&1
  scan_peak=$(awk '{ printf "%.0f", $1 / 1024 }' "$work/scan-peak.txt")
  python3 - "$with" "$zxing_with" "$without" "$zxing_without" "$scan_peak" >>"$extra_rows" <<'PY'
import sys
with_s, zx_with, without_s, zx_without = map(float, sys.argv[1:5])
peak = sys.argv[5]
for name, ours, peer, goal in (("scan 12-MP photo, one code", with_s, zx_with, "<= 1.0x"),
                               ("scan 12-MP photo, no code", without_s, zx_without, "<= 1.5x")):
    print(f"{name}\t{ours * 1000:.0f} ms\tzxing-cpp alone {peer * 1000:.0f} ms\t"
          f"{ours / peer:.2f}x\t{goal}")
print(f"peak memory, scan 12-MP photo\t{peak} MB\t-\t-\t<= 60 MB")
PY
}
scan_figures

echo "== program: idle window, 10 s with nothing pending"
idle_frames="n/a"
if command -v Xvfb >/dev/null; then
  display=":$((80 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  mkdir -p "$work/home" "$work/data"
  DISPLAY=$display HOME="$work/home" XDG_DATA_HOME="$work/data" GSETTINGS_BACKEND=memory \
    NO_AT_BRIDGE=1 QUILLFEN_FRAME_LOG="$work/frames.txt" "$build/quillfen" >/dev/null 2>&1 &
  program_pid=$!
  sleep 3  # past the splash and the first sheet
  before=$(wc -l <"$work/frames.txt" 2>/dev/null || echo 0)
  sleep 10
  after=$(wc -l <"$work/frames.txt" 2>/dev/null || echo 0)
  idle_frames=$((after - before))
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
fi

# ---- Window frames: My codes with many saved codes, and typing a long text ----
# Frame-time probes (bench/desktop_frames_bench.cpp): the UI-thread time of App::ui with fake
# textures that count the bytes a GPU would hold. Each figure has a reference from the same
# run: the same frame with 30 codes (the grid costs what the view shows, not the library),
# the empty library, and a keystroke in a 20-character text.
frames_json() {  # filter, output
  "$build/bench/desktop_frames_bench" --benchmark_filter="$1" --benchmark_format=json \
    >"$2" 2>/dev/null
}
# A field of the benchmark whose name starts with the given one (its median when repeated).
frames_field() {  # report, benchmark name, field
  python3 - "$1" "$2" "$3" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
name, field = sys.argv[2], sys.argv[3]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
runs = [b for b in report["benchmarks"] if b["name"].startswith(name)]
medians = [b for b in runs if b.get("aggregate_name") == "median"]
b = (medians or runs)[0]
print(b[field] * scale[b["time_unit"]] if field == "real_time" else b[field])
EOF
}
measure_window_frames() {
  cmake --build "$build" -j 8 --target desktop_frames_bench >/dev/null
  echo "== program: My codes and typing frames"
  frames_json 'BM_MyCodesFirstFrame/' "$work/first.json"
  frames_json 'BM_MyCodesScrollFrame/' "$work/scroll.json"
  # Each in a process of its own, so that neither inherits the other's memory.
  frames_json 'BM_MyCodesMemory/0/' "$work/memory0.json"
  frames_json 'BM_MyCodesMemory/5000/' "$work/memory5000.json"
  frames_json 'BM_Typing' "$work/typing.json"
  first_s=$(frames_field "$work/first.json" BM_MyCodesFirstFrame/5000/ real_time)
  first30_s=$(frames_field "$work/first.json" BM_MyCodesFirstFrame/30/ real_time)
  scroll_s=$(frames_field "$work/scroll.json" BM_MyCodesScrollFrame/5000/ real_time)
  scroll30_s=$(frames_field "$work/scroll.json" BM_MyCodesScrollFrame/30/ real_time)
  memory_mb=$(frames_field "$work/memory5000.json" BM_MyCodesMemory/5000/ memory_mb)
  memory0_mb=$(frames_field "$work/memory0.json" BM_MyCodesMemory/0/ memory_mb)
  key_s=$(frames_field "$work/typing.json" BM_TypingKeystrokeFrame/1200/ real_time)
  key20_s=$(frames_field "$work/typing.json" BM_TypingKeystrokeFrame/20/ real_time)
  still_s=$(frames_field "$work/typing.json" BM_TypingIdleFrame/1200/ real_time)
  pause_s=$(frames_field "$work/typing.json" BM_TypingPauseFrame/1200/ real_time)
}
print_window_frames() {
  echo
  echo "window frames, UI thread (cores (nproc): $(nproc))"
  python3 - "$first_s" "$first30_s" "$scroll_s" "$scroll30_s" "$memory_mb" "$memory0_mb" \
    "$key_s" "$key20_s" "$still_s" "$pause_s" <<'EOF'
import sys
first, first30, scroll, scroll30, mem, mem0, key, key20, still, pause = map(float, sys.argv[1:11])
rows = [
    ("My codes, first frame, 5,000 codes", f"{first * 1000:.2f} ms",
     f"30 codes {first30 * 1000:.2f} ms", f"{first / first30:.2f}x", "<= 100 ms"),
    ("My codes, frame while scrolling, 5,000", f"{scroll * 1000:.2f} ms",
     f"30 codes {scroll30 * 1000:.2f} ms", f"{scroll / scroll30:.2f}x", "<= 3 ms"),
    ("My codes, memory with 5,000 codes", f"{mem:.0f} MB", f"empty {mem0:.0f} MB",
     f"+{mem - mem0:.0f} MB", "<= empty + 60 MB"),
    ("typing in 1,200 characters, keystroke", f"{key * 1000:.2f} ms",
     f"20 characters {key20 * 1000:.2f} ms", f"{key / key20:.2f}x", "<= 20 ms"),
    ("  a frame with no change, same text", f"{still * 1000:.2f} ms", "-", "-", "-"),
    ("  longest frame after typing pauses", f"{pause * 1000:.2f} ms", "(print sheet redraw)",
     "-", "-"),
]
head = ("figure", "program", "reference (same run)", "ratio", "goal")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
for r in [head] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)))
EOF
}
measure_window_frames

echo
echo "cores (nproc): $(nproc); rows: $rows"
python3 - "$zip_s" "$pdf_s" "$qrencode_s" "$zint_s" "$peak_kb" "$generate_s" "$readers_s" \
  "$idle_frames" "$extra_rows" <<'EOF'
import sys
zip_s, pdf_s, qr_s, zint_s, peak_kb, gen_s, readers_s = map(float, sys.argv[1:8])
idle = sys.argv[8]
extra = [tuple(line.rstrip("\n").split("\t")) for line in open(sys.argv[9]) if line.strip()]
rows = [
    ("ZIP batch (PNG+SVG per row)", f"{zip_s:.2f} s", f"qrencode loop {qr_s:.2f} s",
     f"{zip_s / qr_s:.2f}x", "<= 3x"),
    ("sticker PDF batch", f"{pdf_s:.2f} s", f"qrencode loop {qr_s:.2f} s",
     f"{pdf_s / qr_s:.2f}x", "<= 1x"),
    ("generate 640 px with check", f"{gen_s * 1000:.1f} ms",
     f"two readers {readers_s * 1000:.1f} ms", f"{gen_s / readers_s:.2f}x", "<= 1.3x"),
    ("idle window, 10 s", f"{idle} frames", "-", "-", "0 frames"),
    ("(zint --batch, PNG only)", "-", f"{zint_s:.2f} s", "-", "-"),
] + extra
head = ("figure", "program", "peer (same run)", "ratio", "goal")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(5)]
for r in [head] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)))
EOF
print_window_frames
