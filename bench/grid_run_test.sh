#!/usr/bin/env bash
# grid_run's command line and its end: the usage on request, a mistake reported with the
# usage, and a refused step that ends the run with status 1 at once (a GIF preview still
# playing), leaving the file it refused to replace as it was.
#   grid_run_test.sh PATH/TO/grid_run
set -uo pipefail
run=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
# status, standard output and standard error of one run, bounded so that a hang fails
go() {
  timeout 60 "$run" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
}

go --help
[ "$status" = 0 ] || fail "--help: status $status"
grep -q '^usage: grid_run VIDEO' "$dir/out" || fail "--help: no usage on standard output"
[ -s "$dir/err" ] && fail "--help: $(cat "$dir/err")"

for line in "--bogus" "clip.gif --bogus" "clip.gif --grid" "clip.gif --grid 5" ""; do
  # shellcheck disable=SC2086 # the words of each line are the arguments
  go $line
  [ "$status" != 0 ] && [ "$status" != 124 ] || fail "'$line': status $status"
  grep -q '^usage: grid_run VIDEO' "$dir/err" || fail "'$line': no usage on standard error"
  [ -s "$dir/out" ] && fail "'$line': printed $(cat "$dir/out")"
done
go --bogus
grep -q 'unknown option --bogus' "$dir/err" || fail "--bogus: not named as unknown"

# An animated GIF opened as the video and given as the GIF to save: the save is refused.
clip=$dir/clip.gif
ffmpeg -loglevel error -f lavfi -i testsrc2=size=96x64:rate=10 -t 2 "$clip" ||
  { echo "FAIL: ffmpeg could not make the clip" >&2; exit 1; }
cp "$clip" "$dir/before.gif"
go "$clip" --grid 2 --frames 5 --rate 3 --auto --gif "$clip"
[ "$status" = 1 ] || fail "refused save: status $status (124: it hung)"
grep -q 'save gif failed' "$dir/err" || fail "refused save: $(cat "$dir/err")"
cmp -s "$clip" "$dir/before.gif" || fail "refused save: the video was changed"

[ "$failed" = 0 ] && echo "grid_run: command line and refused step as expected"
exit "$failed"
