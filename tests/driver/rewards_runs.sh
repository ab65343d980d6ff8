#!/bin/sh
# The lottery, the sign-in and the collection book in one offscreen run past the tutorial at
# crown level 3, played twice with the same seed: both runs must match shot for shot and in
# the store.
# Usage: rewards_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
run() {
  mkdir -p "$work/$1" && cd "$work/$1" || exit 1
  run_game "$1/rewards" --offscreen --seed 1 --data-dir "$work/$1/data" \
      --setting firsttutorial=true --setting gamecrowncount=3 --setting goldcount=120 \
      --start-time $start --script "$here/rewards_session.txt"
  grep -q "merge scene running" rewards.log || { echo "run $1 never reached the merge scene"; exit 1; }
  python3 "$here/read_setting.py" data/settings.db goldcount cursignday lotterylastelected0 \
      lotterylastelected1 lotterylastelected2 lotterylastelected3 lotterylastelected4 \
      lotterylastelected5 lotterylastelected6 lotterylastelected7 >store.txt || exit 1
  md5sum *.png >shots.md5
}
(run a) || exit $?
(run b) || exit $?
cd "$work/a" || exit 1
cmp -s shots.md5 ../b/shots.md5 || { echo "the same seed drew other screens"; diff shots.md5 ../b/shots.md5; exit 1; }
cmp -s store.txt ../b/store.txt || { echo "the same seed stored otherwise"; diff store.txt ../b/store.txt; exit 1; }
echo "both runs agree"
python3 "$here/check_rewards.py" store.txt lottery_open.png lottery.png signin_open.png signin.png book.png \
    book_claimed.png
