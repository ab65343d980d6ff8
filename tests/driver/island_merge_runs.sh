#!/bin/sh
# A merge on the island in two offscreen runs past the tutorial: a drags three saplings
# together; b reopens a's data, which must show the board exactly as a left it.
# Usage: island_merge_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run a island_merge.txt $start
cp data/state.json merged.json
island_run b island_reopen.txt $((start + 60))
cp data/state.json reopened.json
python3 "$here/check_merge.py" merged.json reopened.json merged.png reopened.png
