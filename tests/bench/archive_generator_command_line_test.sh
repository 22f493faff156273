#!/bin/sh
# A benchmark's archive generator never takes an option for the file to
# write: --help prints the usage with status 0, an option it does not know or
# a missing file is one line naming the slip and a pointer to --help with
# status 2, and neither leaves a file behind.
# Usage: archive_generator_command_line_test.sh GENERATOR SYNOPSIS
# SYNOPSIS: the arguments as its usage names them ("OUTPUT.chr").
set -u
generator=$1
synopsis=$2
name=$(basename "$generator")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
cd "$work/run" || exit 1
failures=0

# expect STATUS STDOUT-START STDERR ARGUMENTS...
expect() {
    want_status=$1 want_out=$2 want_err=$3
    shift 3
    "$generator" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    case $out in
    "$want_out"*) ;;
    *) echo "$name $*: printed '$out'" && failures=$((failures + 1)) ;;
    esac
    [ "$status" = "$want_status" ] || { echo "$name $*: status $status" && failures=$((failures + 1)); }
    [ "$err" = "$want_err" ] || { echo "$name $*: said '$err'" && failures=$((failures + 1)); }
    [ -z "$(ls -A)" ] || { echo "$name $*: left $(ls -A)" && failures=$((failures + 1)); }
}

expect 0 "Usage: $name $synopsis" "" --help
expect 2 "" "$name: unrecognized option '--bogus'
Try '$name --help'." --bogus
expect 2 "" "$name: unrecognized option '-x'
Try '$name --help'." -x out.chr
expect 2 "" "$name: missing ${synopsis%% *}
Try '$name --help'."
# One argument more than the synopsis names, the last of them extra.
set -f
taken=
for word in $synopsis; do taken="$taken a"; done
expect 2 "" "$name: extra argument 'b'
Try '$name --help'." $taken b
[ "$failures" = 0 ]
