#!/bin/sh
# The rate prompt in one offscreen run past the tutorial at top level 20: level 20 quit, it
# slides up over the island on the return, and Rate stores the rating, opens the store page and
# adds 1000 gold.
# Usage: rate_prompt_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run rate rate_prompt.txt $start --setting toplevel=20 --setting goldcount=5
python3 "$here/read_setting.py" "$work/data/settings.db" goldcount rateok lastratelevelid \
    >store.txt || exit 1
python3 "$here/check_rate.py" rate.log store.txt sliding.png rest.png
