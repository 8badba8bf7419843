#!/usr/bin/env bash
# Frame pacing of the release game, measured as a player runs it: each session starts the real
# binary in a fresh copy of its game folder under its own Xvfb, goes where the session says (the
# title, the home base, Level6) by clicking through the title and the level's intro, stays there
# for the session's seconds and quits. It prints each session's average frame rate from
# logout.txt and the process's CPU over the stay.
#
#   bench/pacing.sh [--game DIR] [--sessions N] [--seconds S] [--places "title home level6"]
#                   [--unfocused] [--shots DIR]
#
# --game: a built game folder (default build/release/game, built when missing). --unfocused:
# another window takes the focus once the game is where it should be, so the loop runs no frames
# and only the CPU means anything. --shots: a picture of the screen halfway through each session.
# Needs xvfb-run and xdotool (and ImageMagick's import for --shots).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$root/build/release/game
sessions=4
seconds=20
places="title home level6"
unfocused=0
shots=
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$(cd "$2" && pwd); shift 2 ;;
    --sessions) sessions=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --places) places=$2; shift 2 ;;
    --unfocused) unfocused=1; shift ;;
    --shots) mkdir -p "$2"; shots=$(cd "$2" && pwd); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "needs xvfb-run and xdotool" >&2; exit 1; }

helper=$root/build/release/bench/brine_savedinlevel
if [ ! -x "$game/brinehollow" ] || [ ! -e "$game/Levels/Level6/data.map" ] || [ ! -x "$helper" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target brinehollow brine_assets brine_levels brine_savedinlevel >/dev/null)
fi

work=$(mktemp -d /tmp/brine-pacing.XXXXXX)
trap 'rm -rf "$work"' EXIT

# One prepared folder per place: the home base and Level6 hold a player who saved there.
declare -A playGame playIntro
for place in $places; do
  mkdir -p "$work/template"
  cp -r "$game" "$work/template/$place"
  case "$place" in
    title) continue ;;
    home) level=HomeBase ;;
    level6) level=Level6 ;;
    *) echo "unknown place $place" >&2; exit 2 ;;
  esac
  out=$("$helper" "$work/template/$place" "$level" 2>/dev/null)
  playGame[$place]=$(awk '$1 == "play_game" {print $2, $3}' <<<"$out")
  playIntro[$place]=$(awk '$1 == "play_intro" {print $2, $3}' <<<"$out")
  [ -n "${playGame[$place]}" ] && grep -q "saved in" <<<"$out" || { echo "could not prepare $place: $out" >&2; exit 1; }
  rm -f "$work/template/$place/logout.txt" "$work/template/$place/Program.log"
done

# Runs inside a session's Xvfb: start, go there, measure, quit. Prints "cpu_percent reached".
cat >"$work/session.sh" <<'EOF'
#!/usr/bin/env bash
set -u
dir=$1 seconds=$2 playGame=$3 playIntro=$4 unfocused=$5 shot=$6
cd "$dir"
SDL_AUDIODRIVER=dummy ./brinehollow >stdout.txt 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Brinehollow$' | head -1)
click() {
  xdotool mousemove --window "$wid" $1 $2
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
  xdotool mousemove --window "$wid" 400 150
}
sleep 4  # start-up: the loading screen
reached=title
if [ -n "$playGame" ]; then
  click $playGame
  sleep 3
  [ -n "$playIntro" ] && click $playIntro
  sleep 1
  reached=level
fi
if [ "$unfocused" = 1 ]; then
  xlogo -geometry 200x200+0+0 2>/dev/null &
  other=$!
  owid=$(timeout 10 xdotool search --sync --onlyvisible --class xlogo | head -1)
  xdotool windowfocus --sync "$owid" 2>/dev/null || xdotool windowfocus "$owid"
  sleep 1
fi
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
c0=$(ticks); t0=$(date +%s.%N)
sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
[ -n "$shot" ] && import -window root "$shot"
sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
c1=$(ticks); t1=$(date +%s.%N)
[ "$unfocused" = 1 ] && kill "$other" 2>/dev/null
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v r="$reached" \
  'BEGIN { printf "%.0f %s\n", 100 * c / hz / (t1 - t0), r }'
EOF
chmod +x "$work/session.sh"

printf "%-8s %7s %9s %9s %7s\n" place session "avg fps" "frames" "CPU %"
for place in $places; do
  for i in $(seq "$sessions"); do
    dir=$work/$place-$i
    cp -r "$work/template/$place" "$dir"
    read -r cpu reached < <(xvfb-run -a -s "-screen 0 1024x768x24" \
      "$work/session.sh" "$dir" "$seconds" "${playGame[$place]:-}" "${playIntro[$place]:-}" "$unfocused" \
      "${shots:+$shots/$place-$i.png}")
    line=$(tail -1 "$dir/logout.txt" 2>/dev/null || true)
    frames=$(awk '{print $1}' <<<"$line")
    fps=$(sed -n 's/.*FPS:\([0-9.]*\).*/\1/p' <<<"$line")
    printf "%-8s %7d %9s %9s %7s\n" "$place" "$i" "${fps:-none}" "${frames:-none}" "$cpu"
    rm -rf "$dir"
  done
done
