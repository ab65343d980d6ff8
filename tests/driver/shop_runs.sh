#!/bin/sh
# The shop in one offscreen run past the tutorial at crown level 4 with gold and diamonds:
# opened from the bottom bar, a Wooden Box and energy for gold bought, closed.
# Usage: shop_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run shop shop_session.txt $start --setting gamecrowncount=4 --setting goldcount=1000 \
    --setting diamondcount=200 --setting powercount=20
python3 "$here/read_setting.py" "$work/data/settings.db" powercount goldcount >store.txt || exit 1
python3 "$here/check_shop.py" store.txt data/state.json shop.png energy.png landing.png landed.png
