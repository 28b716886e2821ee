#!/usr/bin/env bash
# Builds the scene loader's fuzz target with clang's libFuzzer (address and undefined-behaviour
# sanitizers) and runs it for a number of seconds (default 4), starting from the project's scene
# files and the bad-file corpus. Objects are kept in $FUZZ_WORK between runs.
#   tests/engine/reflect/run_fuzz.sh 600     # a longer session by hand
set -euo pipefail
seconds="${1:-4}"
src="${VT_SOURCE_DIR:-$(cd "$(dirname "$0")/../../.." && pwd)}"
work="${FUZZ_WORK:-/tmp/vt-fuzz}"
cxx="${CXX_FUZZ:-clang++}"
mkdir -p "$work/obj" "$work/corpus"
export FUZZ_WORK="$work"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$src/src" -DNDEBUG)
sources=("$src"/src/engine/core/*.cpp "$src"/src/engine/reflect/*.cpp "$src/tests/engine/reflect/fuzz_scene_loader.cpp")
objects=()
stale=()
for s in "${sources[@]}"; do
  o="$work/obj/$(echo "${s#"$src"/}" | tr '/' '_').o"
  objects+=("$o")
  # Rebuild when the source or any header of the two modules is newer.
  if [ ! -f "$o" ] || [ "$s" -nt "$o" ] || [ -n "$(find "$src/src/engine/core" "$src/src/engine/reflect" -name '*.h' -newer "$o" -print -quit)" ]; then
    stale+=("$s|$o")
  fi
done
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\n' "${stale[@]}" | xargs -P "$(nproc)" -I{} bash -c 's="${1%%|*}"; o="${1##*|}"; "$0" "${@:2}" -c "$s" -o "$o"' \
    "$cxx" {} "${flags[@]}"
fi
"$cxx" -fsanitize=fuzzer,address,undefined "${objects[@]}" -lfmt -o "$work/fuzz_scene_loader"

seeds=("$src"/content/scenes "$src"/tests/engine/reflect/bad/scenes)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1"
"$work/fuzz_scene_loader" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  "$work/corpus" "${seeds[@]}" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
