#!/bin/sh
# A magic island bought in one offscreen run past the tutorial with 1000 diamonds: tapped,
# unlocked for 899, its islet drawn without clouds.
# Usage: island_magic_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run magic island_magic.txt $start --setting gamecrowncount=4 --setting diamondcount=1000
python3 "$here/read_setting.py" "$work/data/settings.db" diamondcount >store.txt || exit 1
python3 "$here/check_magic.py" magic.log store.txt data/state.json fogged.png dialog.png unlocked.png
