#!/bin/sh
# The rate prompt in one offscreen run past the tutorial at top level 20: level 20 quit, it
# slides up over the island on the return, and Rate stores the rating, opens the store page and
# adds 1000 gold.
# Usage: rate_prompt_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting toplevel=20 --setting goldcount=5 --start-time 1700000000 \
    --script "$here/rate_prompt.txt" >"$work/rate.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/rate.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/rate.log"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" goldcount rateok lastratelevelid \
    >store.txt || exit 1
python3 "$here/check_rate.py" rate.log store.txt sliding.png rest.png
