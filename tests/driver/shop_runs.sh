#!/bin/sh
# The shop in one offscreen run past the tutorial at crown level 4 with gold and diamonds:
# opened from the bottom bar, a Wooden Box and energy for gold bought, closed.
# Usage: shop_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting gamecrowncount=4 --setting goldcount=1000 --setting diamondcount=200 \
    --setting powercount=20 --start-time 1700000000 \
    --script "$here/shop_session.txt" >"$work/shop.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/shop.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/shop.log"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" powercount goldcount >store.txt || exit 1
python3 "$here/check_shop.py" store.txt data/state.json shop.png energy.png landing.png landed.png
