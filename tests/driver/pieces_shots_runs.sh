#!/bin/sh
# Levels 28 and 19 in two short offscreen runs, each playing the first swaps of its winning
# script (level_pieces28.txt, level_pieces19.txt) and stopping once its shots are taken:
# level 28's ringing telephone shaking beside two silent ones, and level 19's left button
# group going off with its link lines and leaving the board.
# Usage: pieces_shots_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work

# first_swaps LEVEL N: the level's script up to its Nth swap, without that swap's wait (the
# scripts open with nine lines up to the level's Play, then three lines a swap).
first_swaps() {
  head -n $((9 + 3 * $2)) "$here/level_pieces$1.txt"
}

# Level 28: the telephones ring at the first turn, once the goal popup has gone; the one that
# rings shakes, so two shots 0.1 s apart a second later catch it leaning one way, then the other.
{
  first_swaps 28 0
  echo "wait 5.9"
  echo "screenshot phones_shake1.png"
  echo "wait 0.1"
  echo "screenshot phones_shake2.png"
  echo "quit"
} >phones.txt
# Level 19: swap 14 sets off the left button group; shots 0.3 s after it (not yet reached),
# 1.3 s after it (the group's lines) and after swap 15 (the group gone).
{
  first_swaps 19 14
  echo "wait 0.3"
  echo "screenshot buttons_before.png"
  echo "wait 1.0"
  echo "screenshot buttons_hit.png"
  echo "wait 0.7"
  first_swaps 19 15 | tail -n 2
  echo "wait 2.0"
  echo "screenshot buttons_after.png"
  echo "quit"
} >buttons.txt

for n in 28 19; do
  script=buttons.txt
  [ $n = 28 ] && script=phones.txt
  run_game level$n --offscreen --seed $n --data-dir "$work/data$n" --setting firsttutorial=true \
      --setting toplevel=$n --start-time $start --script "$work/$script"
done
python3 "$here/check_pieces.py" level28.log level19.log phones_shake1.png phones_shake2.png \
    buttons_before.png buttons_hit.png buttons_after.png
