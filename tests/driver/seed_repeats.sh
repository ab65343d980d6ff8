#!/bin/sh
# Plays one script three times: twice with --seed 1, once with --seed 2, and compares the
# draws each run logged (the splash's jump and the generators' next values).
# Usage: seed_repeats.sh PELLOWICK DATA_ROOT SCRIPT
game=${1:?} root=${2:?} script=${3:?}
draws() {
  rm -rf "${root:?}/${1:?}"
  "$game" --headless --seed "$2" --data-dir "$root/$1" --script "$script" >"$root/$1.log" 2>&1 || {
    echo "run $1 failed"; cat "$root/$1.log"; exit 1; }
  grep -E 'the bar jumps|next draws' "$root/$1.log" | sed 's/^.*\] //'
}
mkdir -p "$root"
a=$(draws a 1) || exit 1
b=$(draws b 1) || exit 1
c=$(draws c 2) || exit 1
printf 'seed 1:\n%s\nseed 1 again:\n%s\nseed 2:\n%s\n' "$a" "$b" "$c"
echo "$a" | grep -q 'the bar jumps' || { echo "the splash made no jump"; exit 1; }
[ "$(echo "$a" | wc -l)" -eq 2 ] || { echo "expected one jump and one draw line"; exit 1; }
[ "$a" = "$b" ] || { echo "the same seed drew differently"; exit 1; }
[ "$a" != "$c" ] || { echo "another seed drew the same"; exit 1; }
echo "seed runs agree"
