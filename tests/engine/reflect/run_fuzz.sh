#!/usr/bin/env bash
# Builds the scene loader's fuzz target with clang's libFuzzer (address and undefined-behaviour
# sanitizers) and runs it for a number of seconds (default 4).
#   tests/engine/reflect/run_fuzz.sh 600          a longer session by hand
#   tests/engine/reflect/run_fuzz.sh 60 --all     with every component the game ships, on the
#                                                 shipped content (what CI runs)
#   tests/engine/reflect/run_fuzz.sh build [--all]  only build the target (started early, beside
#                                                 the main build)
# Without --all only the engine's core and reflection are built, with the target's own two
# components: quick enough for every test run. The inputs start from the shipped scenes and
# prefabs, the bad-file corpus and the kept corpus in fuzz_corpus/ (every crash ever found goes
# there, under crashes/, as a regression input; the scene-file tests load each of them). Objects
# and the growing corpus are kept in $FUZZ_WORK between runs; crashes are written there too.
set -euo pipefail
seconds="${1:-4}"
all=false
[ "${2:-}" = "--all" ] && all=true
src="${VT_SOURCE_DIR:-$(cd "$(dirname "$0")/../../.." && pwd)}"
work="${FUZZ_WORK:-/tmp/vt-fuzz}"
$all && work="$work-all"
cxx="${CXX_FUZZ:-clang++}"
mkdir -p "$work/obj" "$work/corpus" "$work/crashes"
export FUZZ_WORK="$work"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$src/src" -DNDEBUG)
libs=(-lfmt)
if $all; then
  # Every module but the window front-end, so that every component registers itself.
  mapfile -t sources < <(find "$src/src/engine" "$src/src/framework" "$src/src/ai" "$src/src/game" -name '*.cpp' \
                           -not -path "$src/src/engine/window/*" 2>/dev/null | sort)
  flags+=($(pkg-config --cflags bullet sdl2) -isystem /usr/include/recastnavigation)
  libs+=(-lsqlite3 $(pkg-config --libs bullet sdl2) -lDetourCrowd -lDetour -lRecast)
  headers=("$src/src")
  export FUZZ_CONTENT="$src/content"
else
  sources=("$src"/src/engine/core/*.cpp "$src"/src/engine/reflect/*.cpp)
  headers=("$src/src/engine/core" "$src/src/engine/reflect")
fi
sources+=("$src/tests/engine/reflect/fuzz_scene_loader.cpp")
objects=()
stale=()
for s in "${sources[@]}"; do
  o="$work/obj/$(echo "${s#"$src"/}" | tr '/' '_').o"
  objects+=("$o")
  # Rebuild when the source or any header it may include is newer.
  if [ ! -f "$o" ] || [ "$s" -nt "$o" ] || [ -n "$(find "${headers[@]}" -name '*.h' -newer "$o" -print -quit)" ]; then
    stale+=("$s|$o")
  fi
done
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\n' "${stale[@]}" | xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} bash -c 's="${1%%|*}"; o="${1##*|}"; "$0" "${@:2}" -c "$s" -o "$o"' \
    "$cxx" {} "${flags[@]}"
fi
exe="$work/fuzz_scene_loader"
newest=$(ls -t "${objects[@]}" | head -n 1)
if [ ! -x "$exe" ] || [ "$newest" -nt "$exe" ]; then
  "$cxx" -fsanitize=fuzzer,address,undefined "${objects[@]}" "${libs[@]}" -o "$exe"
fi
[ "$seconds" = build ] && exit 0

kept="$src/tests/engine/reflect/fuzz_corpus"
seeds=("$src"/content/scenes "$src"/content/prefabs "$src"/tests/engine/reflect/bad "$kept")
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1"
"$exe" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" "${seeds[@]}" 2>&1 | tail -n 25
status="${PIPESTATUS[0]}"
if [ "$status" -ne 0 ]; then
  echo "fuzz: a crash was found; keep it as a regression input: cp $work/crashes/* $kept/crashes/" >&2
fi
exit "$status"
