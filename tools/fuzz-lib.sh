# shellcheck shell=bash
# Shared by tools/fuzz.sh and tools/fuzz-all.sh (sourced): the clang build folder and one
# bounded run of a target. Seeds come from fuzz/corpus/NAME/ and from the packaged files that
# fuzz/corpus/NAME.packaged names (one glob a line, from the repository root), copied into
# the build folder so the sources are never written to; new inputs and crashes stay there.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PW_FUZZ_BUILD_DIR:-$root/build-fuzz}

fuzz_configure() {
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPW_BUILD_FUZZ=ON -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF \
    -DPW_SANITIZE=address,undefined >/dev/null
}

# fuzz_seeds NAME: prints the seed folders of NAME, one a line.
fuzz_seeds() {
  local name=$1 list="$root/fuzz/corpus/$1.packaged"
  [[ -d "$root/fuzz/corpus/$name" ]] && echo "$root/fuzz/corpus/$name"
  if [[ -f "$list" ]]; then
    local packaged="$build/packaged/$name" pattern file
    rm -rf "$packaged"
    mkdir -p "$packaged"
    while IFS= read -r pattern; do
      [[ -z "$pattern" || "$pattern" == \#* ]] && continue
      for file in "$root"/$pattern; do
        [[ -f "$file" ]] && cp "$file" "$packaged/$(echo "${file#"$root"/}" | tr / _)"
      done
    done <"$list"
    echo "$packaged"
  fi
}

# fuzz_run NAME SECONDS [libFuzzer options...]: runs an already built target.
fuzz_run() {
  local name=$1 seconds=$2
  shift 2
  local work="$build/corpus/$name" artifacts="$build/artifacts/$name/" seeds=()
  mkdir -p "$work" "$artifacts"
  mapfile -t seeds < <(fuzz_seeds "$name")
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts" "$@" "$work" "${seeds[@]}"
}
