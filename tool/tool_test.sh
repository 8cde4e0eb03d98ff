#!/usr/bin/env bash
# The command-line tool as a user runs it: arguments, standard input, exit
# codes and the two output streams.
set -u
tool=$1
failures=0
passes=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# expect NAME STATUS STDOUT STDERR -- COMMAND...   (STDERR "*" matches anything non-empty)
expect() {
  local name=$1 status=$2 want_out=$3 want_err=$4
  shift 5
  "$@" >"$out" 2>"$err"
  local got=$?
  local ok=1
  [ "$got" = "$status" ] || ok=0
  [ "$(cat "$out")" = "$want_out" ] || ok=0
  if [ "$want_err" = "*" ]; then [ -s "$err" ] || ok=0; else [ "$(cat "$err")" = "$want_err" ] || ok=0; fi
  if [ $ok = 1 ]; then
    echo "ok   $name"
    passes=$((passes + 1))
  else
    echo "FAIL $name: status $got, stdout $(head -c 200 "$out" | od -c | head -3), stderr $(head -c 200 "$err")"
    failures=$((failures + 1))
  fi
}

expect "exclude argument"       0 "1-3,7-10" "" -- "$tool" exclude '1-10|4-6'
expect "union argument"         0 "5-7,1-3" "" -- "$tool" union '5-7|1-3'
expect "intersect argument"     0 "3,2" "" -- "$tool" intersect '3,1,2|2,3'
expect "missing argument"       0 "12" "" -- "$tool" missing '1-10|4-6,12'
expect "stdin line break"       0 "1-3,7-10" "" -- sh -c "printf '1-10\n4-6' | '$tool' exclude"
expect "stdin trailing newline" 0 "1-3,7-10" "" -- sh -c "printf '1-10|4-6\n' | '$tool' exclude"
expect "empty result"           0 "" "" -- "$tool" intersect '1,2|3'
expect "dash text after --"     1 "" "mirdal: '' is not a valid integer value" -- "$tool" union -- '-1|2147483648'
expect "missing reads second"   1 "" "mirdal: '2147483648' is not a valid integer value" -- "$tool" missing -- '-1|2147483648'
expect "one operand"            1 "" "mirdal: List index out of bounds (1)" -- "$tool" union '1-3'
expect "no operand on stdin"    1 "" "mirdal: List index out of bounds (0)" -- sh -c "'$tool' union </dev/null"
expect "no operation"           2 "" "*" -- "$tool"
expect "unknown operation"      2 "" "*" -- "$tool" subtract '1|2'
expect "unknown option"         2 "" "*" -- "$tool" -x union '1|2'
expect "too many arguments"     2 "" "*" -- "$tool" union '1|2' '3|4'

# A result far longer than its operands is printed whole.
long=$(seq 1 3 60000 | paste -sd, -)
expect "long result"            0 "$long" "" -- "$tool" intersect "1-60000|$long"
# The failure message quotes every digit of an over-long number.
digits=$(head -c 100000 /dev/zero | tr '\0' 7)
expect "long message"           1 "" "mirdal: '$digits' is not a valid integer value" -- "$tool" union "1|$digits"

if "$tool" --help | grep -q '^usage: mirdal OPERATION'; then passes=$((passes + 1)); else echo "FAIL help text"; failures=$((failures + 1)); fi
echo "$passes passed, $failures failed"
[ $failures = 0 ]
