# Steps the driver run scripts share; sourced (". "$here/runs.sh"") after setting
# game (the pellowick binary), work (the run's folder) and here (tests/driver).

# Where the runs' clocks start: 14 November 2023, 22:13:20 UTC.
start=1700000000

# Empties the work folder and enters it.
fresh_work() {
  rm -rf "${work:?}" && mkdir -p "$work" && cd "$work" || exit 1
}

# run_game NAME ARG...: plays the game with ARGs, its output in $work/NAME.log. Exits 77
# (skipped) where no offscreen renderer starts, and 1 with the log where the run fails.
run_game() {
  log="$work/$1.log"
  name=$1
  shift
  "$game" "$@" >"$log" 2>&1
  status=$?
  if grep -q "OffscreenBackend: cannot start" "$log"; then
    echo "no offscreen renderer here"; exit 77
  fi
  [ $status -eq 0 ] || { echo "run $name failed with $status"; cat "$log"; exit 1; }
}

# island_run NAME SCRIPT START_TIME ARG...: one offscreen run of tests/driver/SCRIPT under
# seed 3 past the tutorial, on $work/data, its clock starting at START_TIME.
island_run() {
  name=$1 script=$2 start_time=$3
  shift 3
  run_game "$name" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
      "$@" --start-time "$start_time" --script "$here/$script"
}

# board_runs MAKER SCRIPT ARG...: run a opens the island and saves it, tests/driver/MAKER
# turns the saved board into the fixture (given $maker_arg as well, where set), and run b
# plays SCRIPT on it 20 s later. Both runs take the ARGs.
board_runs() {
  maker=$1 b_script=$2
  shift 2
  island_run a island_open.txt $start "$@"
  python3 "$here/$maker" data/state.json ${maker_arg:+"$maker_arg"} || exit 1
  island_run b "$b_script" $((start + 20)) "$@"
}
