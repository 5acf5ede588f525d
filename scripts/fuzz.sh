#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them for SECONDS,
# starting from its seed corpus in fuzz/corpus/<target>. Inputs found on the
# way go to BUILD_DIR/corpus/<target>, never into the repository. Any broken
# property stops that target, leaves its input in BUILD_DIR/findings and
# makes the script fail once all targets have run.
#   scripts/fuzz.sh [SECONDS [PARALLEL [BUILD_DIR]]]
# SECONDS defaults to 7 (the short run of scripts/test.sh); PARALLEL is how
# many targets run at once (default 1); BUILD_DIR defaults to build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-7}
parallel=${2:-1}
dir=${3:-build-fuzz}
targets=(strict_float float_text run_conversion csv_reader odds_format)
# The longest input each target reads; longer ones it skips unread.
declare -A max_len=([strict_float]=512 [float_text]=16 [run_conversion]=256 [csv_reader]=4096
                   [odds_format]=65)

# Through ccache when it is there, as scripts/build.sh compiles.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRARA_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$dir" -j "$(( $(nproc) < 2 ? $(nproc) : 2 ))"
mkdir -p "$dir/findings" "$dir/logs"

run_target() {
  local target=$1
  mkdir -p "$dir/corpus/$target"
  # -timeout: one input that takes this long is a hang.
  if "$dir/${target}_fuzz" "$dir/corpus/$target" "fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$target]}" \
      -print_final_stats=1 -artifact_prefix="$dir/findings/${target}-" \
      >"$dir/logs/$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -E 'DONE' "$dir/logs/$target.log" | tail -1)"
  else
    echo "fuzz: $target FAILED, see $dir/logs/$target.log:"
    grep -E 'property broken|ERROR|SUMMARY|Test unit written' -A1 "$dir/logs/$target.log" | head -20
    return 1
  fi
}

failed=0
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
  if ((${#pids[@]} >= parallel)); then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
