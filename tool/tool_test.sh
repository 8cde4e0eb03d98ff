#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command-line tool as a user runs it: arguments, standard input, exit
# codes and the two output streams.
# Usage: tool_test.sh TOOL VERSION
set -u
tool=$1
version=$2
failures=0
passes=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

pass() { echo "ok   $1"; passes=$((passes + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# expect NAME STATUS STDOUT STDERR -- COMMAND...
expect() {
  local name=$1 status=$2 want_out=$3 want_err=$4
  shift 5
  "$@" >"$out" 2>"$err"
  local got=$?
  if [ "$got" = "$status" ] && [ "$(cat "$out")" = "$want_out" ] && [ "$(cat "$err")" = "$want_err" ]; then
    pass "$name"
  else
    fail "$name: status $got, stdout $(head -c 200 "$out" | od -c | head -3), stderr $(head -c 300 "$err")"
  fi
}

try="Try 'mirdal --help' for more information."
lists="mirdal: expected two lists: give them as two arguments, or separate them with '|' or a line break"
numbers="mirdal: expected numbers from 0 to 2147483647, and ranges FIRST-LAST with a number on each side of the '-'"

# One TEXT holding both lists, as an argument or on standard input.
expect "exclude text"           0 "1-3,7-10" "" -- "$tool" exclude '1-10|4-6'
expect "union text"             0 "5-7,1-3" "" -- "$tool" union '5-7|1-3'
expect "intersect text"         0 "3,2" "" -- "$tool" intersect '3,1,2|2,3'
expect "missing text"           0 "12" "" -- "$tool" missing '1-10|4-6,12'
expect "stdin line break"       0 "1-3,7-10" "" -- sh -c "printf '1-10\n4-6' | '$tool' exclude"
expect "stdin trailing newline" 0 "1-3,7-10" "" -- sh -c "printf '1-10|4-6\n' | '$tool' exclude"
expect "stdin as -"             0 "1-3,7-10" "" -- sh -c "printf '1-10|4-6\n' | '$tool' exclude -"
expect "empty result"           0 "" "" -- "$tool" intersect '1,2|3'

# Two lists, each its own argument.
expect "union lists"            0 "1-8" "" -- "$tool" union 1-5 3-8
expect "exclude lists"          0 "1-3,7-10" "" -- "$tool" exclude 1-10 4-6
expect "missing lists"          0 "12" "" -- "$tool" missing 1-10 4-6,12
expect "empty first list"       0 "1-3" "" -- "$tool" union '' 1-3
expect "empty second list"      0 "" "" -- "$tool" intersect 1-3 ''
expect "blank lists"            0 "" "" -- "$tool" union ' ' $'\n'
# Whatever a list holds stays in it: a "|", a line break or a quote is an
# ignored byte of that list (digits on both sides join), never a division.
expect "bar inside a list"      0 "12,3" "" -- "$tool" union '1|2' 3
expect "bar inside second"      0 "3,12" "" -- "$tool" union 3 '1|2'
expect "line break in a list"   0 "12,3" "" -- "$tool" union $'1\n2' 3
expect "CR in a list"           0 "3,12" "" -- "$tool" union 3 $'\r1\r2\r'
expect "open double quote"      0 "1,2" "" -- "$tool" union '"1' '2'
expect "open single quote"      0 "1,2" "" -- "$tool" union "'1|" "|2"
expect "both quotes and a bar"  0 "12,3" "" -- "$tool" union "'1|\"2" '3"'
expect "quoted bar in second"   0 "1,23" "" -- "$tool" union '1' "'2|3'"
expect "stdin first list"       0 "5-7,1-3" "" -- sh -c "printf '5-7\n' | '$tool' union - 1-3"
expect "stdin second list"      0 "1-3,5-7" "" -- sh -c "printf '5-7\n' | '$tool' union 1-3 -"
expect "stdin list keeps bar"   0 "123,4" "" -- sh -c "printf '1|2\n3' | '$tool' union - 4"
# An unfinished multibyte character at a list's end does not take the
# division with it.
expect "lone UTF-8 lead byte"   0 "1,2" "" -- env LC_ALL=C.UTF-8 "$tool" union $'1\xe3' 2
expect "lone lead, second list" 0 "1,2" "" -- env LC_ALL=C.UTF-8 "$tool" union 1 $'2\xe3'

# The two forms agree wherever the lists hold nothing that divides a TEXT.
agree_failures=0
for op in union intersect exclude missing; do
  for pair in '1-10 4-6' '5,1-3 3,9-7' '0 2147483647' '1-2-3 ,,3/4' 'a1b2 12'; do
    set -- $pair
    two=$("$tool" "$op" "$1" "$2" 2>&1; echo "exit $?")
    one=$("$tool" "$op" "$1|$2" 2>&1; echo "exit $?")
    [ "$two" = "$one" ] || { echo "  $op $1 $2: '$two' but as one text '$one'"; agree_failures=$((agree_failures + 1)); }
  done
done
[ $agree_failures = 0 ] && pass "two lists agree with one text" || fail "two lists agree with one text"

# Failures: the library's message exactly, then what it expected.
expect "dash text after --"     1 "" "mirdal: '' is not a valid integer value
$numbers" -- "$tool" union -- '-1|2147483648'
expect "missing reads second"   1 "" "mirdal: '2147483648' is not a valid integer value
$numbers" -- "$tool" missing -- '-1|2147483648'
expect "missing reads LIST2"    1 "" "mirdal: '2147483648' is not a valid integer value
$numbers" -- "$tool" missing -- -1 2147483648
expect "range without end"      1 "" "mirdal: '' is not a valid integer value
$numbers" -- "$tool" union 1 5-
expect "one operand"            1 "" "mirdal: List index out of bounds (1)
$lists" -- "$tool" union '1-3'
expect "empty text"             1 "" "mirdal: List index out of bounds (0)
$lists" -- "$tool" union ''
expect "no operand on stdin"    1 "" "mirdal: List index out of bounds (0)
$lists" -- sh -c "'$tool' union </dev/null"

# Usage errors: one line, then where to look; exit 2.
expect "no operation"           2 "" "mirdal: missing OPERATION
$try" -- "$tool"
expect "unknown operation"      2 "" "mirdal: unknown operation 'subtract'
$try" -- "$tool" subtract '1|2'
expect "unknown option"         2 "" "mirdal: unknown option '-x'
$try" -- "$tool" -x union '1|2'
expect "too many arguments"     2 "" "mirdal: too many arguments: give OPERATION LIST1 LIST2, or OPERATION TEXT
$try" -- "$tool" union 1 2 3
expect "stdin twice"            2 "" "mirdal: standard input can stand for one list only
$try" -- "$tool" union - -

# Version and help.
expect "--version"              0 "mirdal $version" "" -- "$tool" --version
expect "-V"                     0 "mirdal $version" "" -- "$tool" -V
"$tool" --help >"$out" 2>"$err"
help_status=$?
for want in '^usage: mirdal OPERATION LIST1 LIST2$' "mirdal exclude '1-10|4-6'" '^  0  ' '^  1  ' '^  2  '; do
  if [ $help_status = 0 ] && [ ! -s "$err" ] && grep -q -- "$want" "$out"; then pass "help shows $want"; else fail "help shows $want"; fi
done
# Every example of the help is run as a shell would read it.
grep '^  mirdal ' "$out" | while IFS= read -r line; do
  example=${line%%prints*}
  want=${line##*prints }
  [ "$example" != "$line" ] || continue
  got=$(eval "\"\$tool\" ${example#  mirdal }")
  [ "$got" = "$want" ] || echo "help example '$example' printed '$got', not '$want'" >&2
done 2>"$err"
[ ! -s "$err" ] && pass "help examples" || fail "help examples: $(cat "$err")"

# A result far longer than its operands is printed whole.
long=$(seq 1 3 60000 | paste -sd, -)
expect "long result"            0 "$long" "" -- "$tool" intersect "1-60000|$long"
# The failure message quotes every digit of an over-long number.
digits=$(head -c 100000 /dev/zero | tr '\0' 7)
expect "long message"           1 "" "mirdal: '$digits' is not a valid integer value
$numbers" -- "$tool" union "1|$digits"

# Memory running out in the tool's own buffers ends as it does in the
# library: with the library's message, exit 1, never an abort. A pipe of 64 MB
# outgrows the input buffer under a 48 MB address space; a file of 24 MB is
# read into room of its size, and then its copy into the operand text of two
# lists does not fit. The C locale, since a locale archive mapped would count
# against the limit. The sanitizers reserve far more address space than such
# a limit, so their builds cannot run this.
if ldd "$tool" 2>/dev/null | grep -q 'lib[at]san'; then
  echo "skip out of memory under ulimit -v: sanitizer build"
else
  expect "out of memory reading a pipe" 1 "" "mirdal: Out of memory" -- \
    sh -c "head -c 67108864 /dev/zero | tr '\\0' 1 | (ulimit -v 49152 && exec env LC_ALL=C '$tool' union)"
  big=$(mktemp)
  head -c 25165824 /dev/zero | tr '\0' 1 >"$big"
  expect "out of memory after a file" 1 "" "mirdal: Out of memory" -- \
    sh -c "(ulimit -v 49152 && exec env LC_ALL=C '$tool' union - 1 <'$big')"
  rm -f "$big"
fi

echo "$passes passed, $failures failed"
[ $failures = 0 ]
