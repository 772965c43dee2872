#!/usr/bin/env bash
# `cmake --install` as a user meets it: the build installed under /usr into a staging folder
# (DESTDIR) and under another prefix, the file set, the menu entry and the AppStream file through
# their validators, the manual pages, --help and --version, and the installed game started from
# an empty folder under a virtual X server with its own XDG_DATA_HOME: the board drawn as the
# headless rendering draws it, the window's icon, a move and a save kept in the data folder, and
# nothing written in the folder it was started from.
# Usage: install_test.sh <build dir> <game_render> <version>
set -uo pipefail
build=$1
render=$2
version=$3

extra_tools="compare xprop desktop-file-validate appstreamcli man"
source "$(dirname "$0")/../support/xvfb_session.sh"

stage=$work/stage
other=$work/other/prefix
DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/install.log" ||
  { fail "cmake --install with DESTDIR"; cat "$work/install.log"; exit 1; }
cmake --install "$build" --prefix "$other" > "$work/install-other.log" ||
  { fail "cmake --install --prefix $other"; cat "$work/install-other.log"; exit 1; }

# The file set, the same under both prefixes.
app_id=$(basename "$stage"/usr/share/applications/*.desktop .desktop)
expected=$(
  {
    echo bin/tavlo; echo bin/tavlo-engine
    (cd "$(dirname "$0")/../../assets" && ls ./*.bmp | sed 's|^\./|share/tavlo/|')
    echo "share/applications/$app_id.desktop"; echo "share/metainfo/$app_id.metainfo.xml"
    for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/tavlo.png"; done
    echo share/man/man6/tavlo.6.gz; echo share/man/man6/tavlo-engine.6.gz
    echo share/doc/tavlo/copyright; echo share/doc/tavlo/changelog.gz
  } | sort)
for prefix in "$stage/usr" "$other"; do
  actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
  [ "$actual" = "$expected" ] || { fail "the files under $prefix:"; diff <(echo "$expected") <(echo "$actual"); }
done
[ "$(echo "$expected" | grep -c '^share/tavlo/')" = 160 ] || fail "not 160 pictures"
for size in 16 22 24 32 48 64 128 256; do
  got=$(identify -format '%wx%h %A' "$stage/usr/share/icons/hicolor/${size}x$size/apps/tavlo.png")
  [[ "$got" =~ ^${size}x$size\ (True|Blend)$ ]] || fail "the ${size}x$size icon is $got"
done

desktop-file-validate "$stage/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tavlo' "$stage/usr/share/applications/$app_id.desktop" || fail "the menu entry runs no tavlo"
grep -qx 'Icon=tavlo' "$stage/usr/share/applications/$app_id.desktop" || fail "the menu entry shows no tavlo icon"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" > "$work/appstream.log" 2>&1 ||
  { fail "appstreamcli validate"; cat "$work/appstream.log"; }
grep -q "<screenshot" "$stage/usr/share/metainfo/$app_id.metainfo.xml" || fail "no screenshot in the AppStream file"

for page in tavlo tavlo-engine; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
             "$stage/usr/share/man/man6/$page.6.gz" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  man -l "$stage/usr/share/man/man6/$page.6.gz" 2> /dev/null | grep -q "EXIT STATUS" || fail "man $page has no exit statuses"
done

# --help and --version: standard output, status 0.
data=$work/data
expect_text() {  # what, text, command...
  local what=$1 text=$2; shift 2
  local out status
  out=$("$@" 2> "$work/help.err"); status=$?
  [ $status -eq 0 ] || fail "$what: exit status $status"
  [ -s "$work/help.err" ] && fail "$what wrote to standard error: $(cat "$work/help.err")"
  grep -qF -- "$text" <<< "$out" || { fail "$what does not say '$text'"; echo "$out"; }
}
expect_text "tavlo --version" "tavlo $version" "$stage/usr/bin/tavlo" --version
expect_text "tavlo-engine --version" "tavlo-engine $version" "$stage/usr/bin/tavlo-engine" --version
expect_text "tavlo --help" "pictures     $stage/usr/share/tavlo" "$stage/usr/bin/tavlo" --help
expect_text "tavlo --help" "data folder  $data/tavlo" env XDG_DATA_HOME="$data" "$stage/usr/bin/tavlo" --help
expect_text "tavlo --help" "data folder  $HOME/.local/share/tavlo" env -u XDG_DATA_HOME "$stage/usr/bin/tavlo" --help
expect_text "tavlo --help" "Exit status" "$stage/usr/bin/tavlo" --help
expect_text "tavlo --help" "pictures     $other/share/tavlo" "$other/bin/tavlo" --help
expect_text "tavlo-engine --help" "Exit status" "$stage/usr/bin/tavlo-engine" --help
expect_text "tavlo-engine --help" "tavlo-engine uci" "$stage/usr/bin/tavlo-engine" --help
"$stage/usr/bin/tavlo" --fast > /dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown option does not end with status 2"

# The installed game, started from an empty folder.
start=$work/start
mkdir -p "$start"
record=$data/tavlo/mosse.txt
wait_for_record() {  # bytes seconds
  for _ in $(seq $(($2 * 10))); do
    [ -f "$record" ] && [ "$(stat -c %s "$record")" -ge "$1" ] && return 0
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  return 1
}
click() {  # window x y
  xdotool mousemove --window "$window" "$1" "$2"; sleep 0.2
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.2
}
(cd "$start" && exec env XDG_DATA_HOME="$data" "$stage/usr/bin/tavlo" > "$work/out" 2> "$work/err") &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
wait_for_record 2 20 || { fail "the installed game did not start"; cat "$work/err"; exit 1; }
sleep 0.5

# The window's icon: one 64 x 64 picture.
icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0,$1,$4000\n' _NET_WM_ICON)
case "$icon" in
  _NET_WM_ICON=64,64,[1-9]*) ;;  # an opaque pixel of the board's edge
  *) fail "the window's icon is '$icon'" ;;
esac

click 464 720  # e2
click 464 528  # e4
wait_for_record 17 10 || fail "e2-e4 was not recorded"
xdotool windowfocus "$window"
xdotool key --window "$window" M
wait_for_record 26 60 || fail "the engine's reply was not recorded"
sleep 1
import -window "$window" "png:$work/shot.png"
xdotool key --window "$window" S
for _ in $(seq 50); do [ -f "$data/tavlo/save.001" ] && break; sleep 0.1; done
xdotool key --window "$window" Escape
expect_exit_zero 10 "after Escape"

files=$(cd "$data/tavlo" && ls -A | tr '\n' ' ')
[ "$files" = "mosse.txt save.001 tavlo.dat " ] || fail "the data folder holds: $files"
[ -z "$(ls -A "$start")" ] || { fail "files written where the game was started:"; ls -A "$start"; }

# The same moves on the headless platform, from the installed pictures.
mkdir "$work/render"
cp "$stage"/usr/share/tavlo/*.bmp "$work/render/"
(cd "$work/render" && "$render" "$work/expected.ppm") || fail "the headless rendering failed"
mask=(-fill black -draw "rectangle 400,376 500,404" -draw "rectangle 200,232 264,296")
convert "$work/shot.png" -sample 50% "${mask[@]}" "png:$work/actual.png"
convert "$work/expected.ppm" "${mask[@]}" "png:$work/expected.png"
differing=$(compare -metric AE "$work/actual.png" "$work/expected.png" "$work/diff.png" 2>&1)
[ "$differing" = 0 ] || fail "$differing pixels differ from the headless rendering"
[ -n "${TAVLO_INSTALL_SHOT:-}" ] && cp "$work/shot.png" "$TAVLO_INSTALL_SHOT"

# The other prefix: its own pictures, and a start and a quit from an empty folder.
(cd "$start" && exec env XDG_DATA_HOME="$work/data2" "$other/bin/tavlo" > "$work/out" 2> "$work/err") &
pid=$!
record=$work/data2/tavlo/mosse.txt
window=$(xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
wait_for_record 2 20 || { fail "the game under $other did not start"; cat "$work/err"; }
xdotool key --window "$window" Escape
expect_exit_zero 10 "after Escape under $other"
[ -z "$(ls -A "$start")" ] || fail "files written where the game under $other was started"

# Without its installed pictures the game says where it looked.
rm -r "$other/share/tavlo"/*.bmp
(cd "$start" && env XDG_DATA_HOME="$work/data3" "$other/bin/tavlo" > /dev/null 2> "$work/err"); status=$?
[ $status -eq 1 ] || fail "without pictures: exit status $status"
grep -qxF "tavlo: no pictures in $other/share/tavlo" "$work/err" || { fail "without pictures it says:"; cat "$work/err"; }
[ ! -e "$work/data3" ] || fail "without pictures a data folder was made"

if [ $failures -ne 0 ]; then
  echo "--- game output"; cat "$work/out" "$work/err"
  exit 1
fi
echo "installed under /usr (staged) and $other: the files, the validators, the options and the game"
