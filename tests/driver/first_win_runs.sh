#!/bin/sh
# A new player's first run to a won level (first_run.txt, then first_win_level.txt) from an
# empty data folder: headless once in each of the seven languages, or with LANGUAGE given,
# once offscreen in it with its shots checked. Usage: first_win_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR [LANGUAGE]
game=$1 work=$2 here=$3 shots=$4
. "$here/runs.sh"
fresh_work
script="$work/first_win.txt"
sed '/^quit$/d' "$here/first_run.txt" >"$script" && cat "$here/first_win_level.txt" >>"$script" || exit 1
if [ -z "$shots" ]; then
  for lang in 0 1 2 3 4 5 6; do
    run_game lang$lang --headless --seed 5 --data-dir "$work/data$lang" --start-time $start \
        --setting cur_lang_index=$lang --script "$script"
    python3 "$here/read_setting.py" "data$lang/settings.db" toplevel star1 firsttutorial \
        cur_lang_index >stored$lang.txt || exit 1
  done
  exec python3 "$here/check_first_win.py" runs "$work"
fi
run_game lang$shots --offscreen --seed 5 --data-dir "$work/data$shots" --start-time $start \
    --setting cur_lang_index=$shots --script "$script"
python3 "$here/read_setting.py" data$shots/settings.db firsttutorial mergetask1 mergetask2 mergetask3 \
    >store.txt || exit 1
python3 "$here/read_setting.py" data$shots/settings.db toplevel star1 firsttutorial cur_lang_index \
    >stored$shots.txt || exit 1
python3 "$here/check_first_run.py" store.txt story.png help.png speech.png feeding.png last.png ||
  exit 1
python3 "$here/check_level.py" data$shots/state.json stored$shots.txt lang$shots.log tutorial.png \
    win.png picked.png last.png back.png || exit 1
exec python3 "$here/check_first_win.py" shots "$work" "$shots"
