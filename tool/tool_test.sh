#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command-line tool as a user runs it: arguments, standard input, files,
# exit codes and the two output streams. The cases are a table: name, exit
# status, standard output, standard error, then the command.
# Usage: tool_test.sh TOOL VERSION [RUNNER...]
#   RUNNER: what runs TOOL (a wine loader for the Windows tool); its line
#   ends are taken as the Linux tool's, and the cases that need the Linux
#   tool itself (its address space, its libraries) are left out.
set -u
tool=$1
version=$2
case $tool in /*) ;; *) tool=$PWD/$tool ;; esac
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shift 2
runner=("$@")
failures=0
passes=0
work=$(mktemp -d)
out=$work/out err=$work/err
trap 'rm -rf "$work"' EXIT
if [ ${#runner[@]} -gt 0 ]; then
  # A program of the tool's name that runs it through the runner.
  printf '%s\n' '#!/usr/bin/env bash' \
    "$(printf '%q ' "${runner[@]}" "$tool")"' "$@" >"$0.out" 2>"$0.err"; status=$?' \
    'tr -d "\r" <"$0.out"; tr -d "\r" <"$0.err" >&2; exit $status' >"$work/mirdal"
  chmod +x "$work/mirdal"
  tool=$work/mirdal
fi
native() { [ ${#runner[@]} = 0 ]; }
# Files for @FILE, in the folder the cases run in.
cd "$work"
printf 'hello\n' >a.txt
printf 'world\n' >b.txt
printf '1\r\n2\r\n3\r\n7\r\n' >crlf.txt
seq 1 100 >column.txt
: >empty.txt

pass() { echo "ok   $1"; passes=$((passes + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# expect NAME STATUS STDOUT STDERR -- COMMAND...
expect() {
  local name=$1 status=$2 want_out=$3 want_err=$4
  shift 5
  "$@" >"$out" 2>"$err" </dev/null
  local got=$?
  if [ "$got" = "$status" ] && [ "$(cat "$out")" = "$want_out" ] && [ "$(cat "$err")" = "$want_err" ]; then
    pass "$name"
  else
    fail "$name: status $got, stdout $(head -c 200 "$out" | od -c | head -3), stderr $(head -c 300 "$err")"
  fi
}

try="Try 'mirdal --help' for more information."
lists="mirdal: expected two lists: give them as two arguments, or separate them with '|' or a line break"

# One TEXT holding both lists, as an argument or on standard input.
expect "exclude text"           0 "1-3,7-10" "" -- "$tool" exclude '1-10|4-6'
expect "union text"             0 "5-7,1-3" "" -- "$tool" union '5-7|1-3'
expect "intersect text"         0 "3,2" "" -- "$tool" intersect '3,1,2|2,3'
expect "missing text"           0 "12" "" -- "$tool" missing '1-10|4-6,12'
expect "stdin line break"       0 "1-3,7-10" "" -- sh -c "printf '1-10\n4-6' | '$tool' exclude"
expect "stdin trailing newline" 0 "1-3,7-10" "" -- sh -c "printf '1-10|4-6\n' | '$tool' exclude"
expect "stdin as -"             0 "1-3,7-10" "" -- sh -c "printf '1-10|4-6\n' | '$tool' exclude -"
expect "TEXT from a file"       0 "1-3,7-10" "" -- sh -c "printf '1-10|4-6\n' >text.txt && '$tool' exclude @text.txt"
expect "empty result"           0 "" "" -- "$tool" intersect '1,2|3'
# More than two lists in a TEXT: the library reads two, the tool says so.
more="a text holds two lists (a list of one value a line is given as - or @FILE)"
expect "column as one TEXT"     0 "1" "mirdal: -:3:1: warning: 3 more lines ignored: $more" -- \
  sh -c "seq 1 5 | '$tool' exclude"
expect "three lists in a TEXT"  0 "1,2" "mirdal: TEXT, byte 5: warning: 1 more list ignored: $more" -- \
  "$tool" union '1|2|3'
expect "NUL ends a TEXT"        0 "1,2" "mirdal: -:1:4: warning: a NUL byte ends the text; the 4 bytes from it on are ignored" -- \
  sh -c "printf '1|2\\0|34' | '$tool' union"
expect "NUL ends a TEXT file"   0 "1,2" "mirdal: text0.txt:2:2: warning: a NUL byte ends the text; the 4 bytes from it on are ignored" -- \
  sh -c "printf '1\\n2\\0|34' >text0.txt && '$tool' union @text0.txt"

# Two lists, each its own argument, - (standard input) or @FILE; in a list
# from standard input or a file, line breaks separate items.
expect "union lists"            0 "1-8" "" -- "$tool" union 1-5 3-8
expect "exclude lists"          0 "1-3,7-10" "" -- "$tool" exclude 1-10 4-6
expect "missing lists"          0 "12" "" -- "$tool" missing 1-10 4-6,12
expect "empty first list"       0 "1-3" "" -- "$tool" union '' 1-3
expect "empty second list"      0 "" "" -- "$tool" intersect 1-3 ''
expect "blank lists"            0 "" "" -- "$tool" union ' ' $'\n'
expect "column on stdin"        0 "5,7" "" -- sh -c "printf '5\n6\n7\n' | '$tool' exclude - 6"
expect "column as second list"  0 "1-4,8-10" "" -- sh -c "printf '5\n6\n7\n' | '$tool' exclude 1-10 -"
expect "column from a file"     0 "101" "" -- "$tool" missing @column.txt 1-101
expect "CR LF lines"            0 "1-3,7" "" -- "$tool" union @crlf.txt ''
expect "empty file"             0 "1" "" -- "$tool" union @empty.txt 1
expect "stdin and a file"       0 "1,7" "" -- sh -c "printf '3\n2\n' | '$tool' missing - @crlf.txt"
expect "missing file"           1 "" "mirdal: nofile.txt: No such file or directory" -- "$tool" union @nofile.txt 1
# The system's words for it (Windows says "Permission denied").
native && expect "a folder is no file" 1 "" "mirdal: .: Is a directory" -- "$tool" count @.

# A list that is read otherwise than it looks: the answer as the library
# gives it, and a warning naming the list, its bytes and what was read.
expect "file names as lists"    0 "" "mirdal: list 1, bytes 1-5: warning: 'a.txt' names nothing: it holds no digits (to read the file, write @a.txt)
mirdal: list 2, bytes 1-5: warning: 'b.txt' names nothing: it holds no digits (to read the file, write @b.txt)" -- "$tool" exclude a.txt b.txt
# The hint only where the file is there, digits in its name or not.
printf '1\n' >node1.txt
expect "file name with a digit" 0 "1" "mirdal: list 1, bytes 1-9: warning: 'node1.txt' read as 1: 'node' and '.txt' are ignored (to read the file, write @node1.txt)" -- \
  "$tool" count node1.txt
expect "no file, no hint"       0 "0" "mirdal: list 1, bytes 1-5: warning: 'c.txt' names nothing: it holds no digits" -- "$tool" count c.txt
expect "dots join digits"       0 "15,2" "mirdal: list 1, bytes 1-4: warning: '1..5' read as 15: the digits join across '..'" -- "$tool" union 1..5 2
expect "hexadecimal"            0 "10,2" "mirdal: list 1, bytes 1-4: warning: '0x10' read as 10: the digits join across 'x'" -- "$tool" union 0x10 2
expect "space separates numbers" 0 "1,2" "" -- "$tool" union '1 2' 2
expect "echo's numbers"         0 "1-3" "" -- sh -c "echo 1 2 3 | '$tool' normalize"
expect "seq -s' '"              0 "1-5" "" -- sh -c "seq -s' ' 1 5 | '$tool' normalize -"
expect "xargs's numbers"        0 "5" "" -- sh -c "seq 1 5 | xargs | '$tool' count"
expect "a column as an argument" 0 "1-3" "" -- sh -c "'$tool' normalize \"\$(seq 1 3)\""
expect "a thousand"             0 "2" "mirdal: list 1, bytes 3-5: warning: '1,000' is two values, 1 and 0: ',' separates items (a thousand is 1000)" -- "$tool" count 1,000
expect "zero after a comma"     0 "1,0" "" -- "$tool" normalize 1,0
printf '\357\273\2771-3\n' >bom.txt
expect "byte-order mark"        0 "1-3" "" -- "$tool" normalize @bom.txt
printf '\377\376\061\000\n\000\062\000\n\000' >utf16.txt
expect "UTF-16 named"           0 "1,2" "mirdal: utf16.txt:1:1: warning: the list is UTF-16 text, read byte by byte with its NUL bytes skipped (convert it to UTF-8, e.g. with iconv -f UTF-16 -t UTF-8)" -- \
  "$tool" normalize @utf16.txt
# (NUL is a device's name on Windows, nul.txt too.)
printf '1\000,2\n' >list0.txt
expect "NUL in a list file"     1 "" "mirdal: a NUL byte in a list
mirdal: list0.txt:1:2: a NUL byte: a list is text, and text holds none (is this a binary file?)" -- "$tool" count @list0.txt
printf '1\302\2402' >nbsp.txt
expect "no-break space named"   0 "1" "mirdal: nbsp.txt:1:1: warning: '1<U+00A0>2' read as 12: the digits join across '<U+00A0>'" -- "$tool" count @nbsp.txt
printf '\357\274\221\357\274\215\357\274\225' >wide.txt
expect "full-width digits named" 0 "" "mirdal: wide.txt:1:1: warning: '<U+FF11><U+FF0D><U+FF15>' names nothing: full-width digits are not read as digits" -- "$tool" normalize @wide.txt
expect "several dashes"         0 "2,3" "mirdal: list 1, bytes 1-5: warning: '1-2-3' read as 2-3: with several '-' in one item, only the last one makes a range" -- "$tool" union 1-2-3 2
expect "range backwards"        0 "2" "mirdal: list 1, bytes 1-3: warning: '5-1' names nothing: the range's last number, 1, is below its first, 5" -- "$tool" union 5-1 2
# From a file: a command line of Windows holds characters, not bytes.
printf '1\342\200\2233' >dash.txt
expect "non-ASCII dash"         0 "13" "mirdal: dash.txt:1:1: warning: '1<U+2013>3' read as 13: the digits join across '<U+2013>'" -- "$tool" union '' @dash.txt
expect "in a TEXT, bytes of it" 0 "7,15" "mirdal: list 2, bytes 3-6: warning: '1..5' read as 15: the digits join across '..'" -- "$tool" union '7|1..5'
expect "in a file, line of it"  0 "1,2,35" "mirdal: odd.txt:3:1: warning: '3.5' read as 35: the digits join across '.'" -- sh -c "printf '1\n2\n3.5\n' >odd.txt && '$tool' union @odd.txt ''"
expect "on stdin, line of it"   0 "1,2,35" "mirdal: -:3:3: warning: '3.5' read as 35: the digits join across '.'" -- sh -c "printf '1\n2\n  3.5\n' | '$tool' union - ''"
# Places in a long file as compilers and grep give them: line 3001, column 5.
(seq 1 3000; printf '7,8,5-\n') >c.txt
expect "failure at line 3001"   1 "" "mirdal: '' is not a valid integer value
mirdal: c.txt:3001:6: '5-': the '-' has no number after it (a range is FIRST-LAST)" -- "$tool" count @c.txt
expect "layout is no reason"    0 "1-5,8" "" -- "$tool" union " 1 - 5 , '8' " '"5"'
expect "ten notes, then a count" 0 "" "$(for i in 1 3 5 7 9 11 13 15 17 19; do echo "mirdal: list 1, byte $i: warning: 'x' names nothing: it holds no digits"; done)
mirdal: list 1: warning: 2 more notes like these ('mirdal explain' shows them all)" -- "$tool" normalize 'x,x,x,x,x,x,x,x,x,x,x,x'
# --strict: every such warning is an error, and nothing is printed.
expect "strict: dots"           1 "" "mirdal: list 1, bytes 1-4: '1..5' read as 15: the digits join across '..'" -- "$tool" --strict union 1..5 2
expect "strict: hexadecimal"    1 "" "mirdal: list 1, bytes 1-4: '0x10' read as 10: the digits join across 'x'" -- "$tool" union --strict 0x10 2
expect "strict: dots, after"    1 "" "mirdal: list 1, bytes 1-4: '1..2' read as 12: the digits join across '..'" -- "$tool" union '1..2' 2 --strict
expect "strict: several dashes" 1 "" "mirdal: list 1, bytes 1-5: '1-2-3' read as 2-3: with several '-' in one item, only the last one makes a range" -- "$tool" --strict union 1-2-3 2
expect "strict: backwards"      1 "" "mirdal: list 1, bytes 1-3: '5-1' names nothing: the range's last number, 1, is below its first, 5" -- "$tool" --strict union 5-1 2
expect "strict: file names"     1 "" "mirdal: list 1, bytes 1-5: 'a.txt' names nothing: it holds no digits (to read the file, write @a.txt)
mirdal: list 2, bytes 1-5: 'b.txt' names nothing: it holds no digits (to read the file, write @b.txt)" -- "$tool" --strict exclude a.txt b.txt
expect "strict: more lines"     1 "" "mirdal: -:3:1: 3 more lines ignored: $more" -- \
  sh -c "seq 1 5 | '$tool' --strict exclude"
expect "strict: one list"       1 "" "mirdal: list 1, bytes 3-5: '1x2' read as 12: the digits join across 'x'" -- "$tool" --strict count '7,1x2'
expect "strict: contains"       2 "" "mirdal: list 1, bytes 1-3: '1x2' read as 12: the digits join across 'x'" -- "$tool" --strict contains '1x2' 12
expect "strict: a thousand"     1 "" "mirdal: list 1, bytes 3-5: '1,000' is two values, 1 and 0: ',' separates items (a thousand is 1000)" -- "$tool" --strict count 1,000
expect "strict: explain"        1 "" "mirdal: list 1, bytes 1-3: '1x2' read as 12: the digits join across 'x'" -- "$tool" --strict explain 1x2
expect "strict: clean list"     0 "1-5" "" -- "$tool" --strict union ' 1-3 ' "'4,5'"
bar=" (a '|' divides two lists only in a TEXT given alone)"
# Whatever a list given as an argument holds stays in it: a "|" or a quote
# is an ignored byte of that list, never a division between two lists; a
# line break separates its items, as in any list.
expect "bar inside a list"      0 "12,3" "mirdal: list 1, bytes 1-3: warning: '1|2' read as 12: the digits join across '|'$bar" -- "$tool" union '1|2' 3
expect "bar inside second"      0 "3,12" "mirdal: list 2, bytes 1-3: warning: '1|2' read as 12: the digits join across '|'$bar" -- "$tool" union 3 '1|2'
expect "line break in a list"   0 "1-3" "" -- "$tool" union $'1\n2' 3
expect "CR in a list"           0 "3,1,2" "" -- "$tool" union 3 $'\r1\r2\r'
expect "open double quote"      0 "1,2" "" -- "$tool" union '"1' '2'
expect "open single quote"      0 "1,2" "mirdal: list 1, byte 3: warning: '1|' read as 1: '|' is ignored$bar
mirdal: list 2, byte 1: warning: '|2' read as 2: '|' is ignored$bar" -- "$tool" union "'1|" "|2"
expect "both quotes and a bar"  0 "12,3" "mirdal: list 1, bytes 2-5: warning: '1|\"2' read as 12: the digits join across '|\"'$bar" -- "$tool" union "'1|\"2" '3"'
expect "quoted bar in second"   0 "1,23" "mirdal: list 2, bytes 2-4: warning: '2|3' read as 23: the digits join across '|'$bar" -- "$tool" union '1' "'2|3'"
expect "stdin first list"       0 "5-7,1-3" "" -- sh -c "printf '5-7\n' | '$tool' union - 1-3"
expect "stdin second list"      0 "1-3,5-7" "" -- sh -c "printf '5-7\n' | '$tool' union 1-3 -"
expect "stdin list keeps bar"   0 "12,3,4" "mirdal: -:1:1: warning: '1|2' read as 12: the digits join across '|'" -- sh -c "printf '1|2\n3' | '$tool' union - 4"
# An unfinished multibyte character at a list's end does not take the
# division with it (in the locale of the Linux tool; Windows gives a program
# its command line as characters).
if native; then
  expect "lone UTF-8 lead byte"   0 "1,2" "mirdal: list 1, byte 2: warning: '1\\xe3' read as 1: '\\xe3' is ignored" -- env LC_ALL=C.UTF-8 "$tool" union $'1\xe3' 2
  expect "lone lead, second list" 0 "1,2" "mirdal: list 2, byte 2: warning: '2\\xe3' read as 2: '\\xe3' is ignored" -- env LC_ALL=C.UTF-8 "$tool" union 1 $'2\xe3'
fi

# The two forms agree wherever the lists hold nothing that divides a TEXT
# (the warnings place the bytes in what was given, so they differ).
agree_failures=0
for op in union intersect exclude missing; do
  for pair in '1-10 4-6' '5,1-3 3,9-7' '0 2147483647' '1-2-3 ,,3/4' 'a1b2 12' '5- 2147483648'; do
    set -- $pair
    two=$("$tool" "$op" "$1" "$2" 2>"$err"; echo "exit $?"; head -n 1 "$err")
    one=$("$tool" "$op" "$1|$2" 2>"$err"; echo "exit $?"; head -n 1 "$err")
    two=${two%%mirdal: *warning:*} one=${one%%mirdal: *warning:*}
    [ "$two" = "$one" ] || { echo "  $op $1 $2: '$two' but as one text '$one'"; agree_failures=$((agree_failures + 1)); }
  done
done
[ $agree_failures = 0 ] && pass "two lists agree with one text" || fail "two lists agree with one text"

# Messages: an apostrophe quoted in double quotes, letters other than ASCII
# as they are, a byte-order mark taking no column, a '|' in one of several
# lists read as the range it makes.
expect "an apostrophe quoted"   0 "3,12" "mirdal: list 2, bytes 1-5: warning: \"1's 2\" read as 12: the digits join across \"'s \"" -- \
  "$tool" union 3 "1's 2"
kana=$(for i in $(seq 20); do printf '\343\202\242'; done)
# (From a file: a command line of Windows holds characters, not bytes.)
printf '%s' "$kana" >kana.txt
expect "letters as they are"    0 "0" "mirdal: kana.txt:1:1: warning: '$kana' names nothing: it holds no digits" -- "$tool" count @kana.txt
printf '\357\273\277x1\n' >bom_x.txt
expect "a mark takes no column" 0 "1" "mirdal: bom_x.txt:1:1: warning: 'x1' read as 1: 'x' is ignored" -- "$tool" count @bom_x.txt
expect "a bar in one of two"    0 "9" "mirdal: list 1, bytes 3-5: warning: '1-3|4-6' read as 34-6: the digits join across '|'$bar
mirdal: list 1, bytes 1-7: warning: '1-3|4-6' read as 34-6: with several '-' in one item, only the last one makes a range
mirdal: list 1, bytes 1-7: warning: '1-3|4-6' names nothing: the range's last number, 6, is below its first, 34" -- \
  "$tool" union '1-3|4-6' 9
# contains with nothing to test says so, and --strict refuses it.
novalues="no values to test: the list names none, so every list holds it"
expect "contains nothing"       0 "" "mirdal: list 2: warning: $novalues" -- "$tool" contains 1-10 ''
expect "contains nothing named" 0 "" "mirdal: list 2, byte 1: warning: 'x' names nothing: it holds no digits
mirdal: list 2, byte 1: warning: $novalues" -- "$tool" contains 1-10 x
expect "contains empty stdin"   0 "" "mirdal: -:1:1: warning: $novalues" -- sh -c "printf '' | '$tool' contains 1-10 -"
expect "strict: contains nothing" 2 "" "mirdal: list 2: $novalues" -- "$tool" --strict contains 1-10 ''

# Failures: the library's message exactly, then where, and what is wrong.
before="a '-' has no number before it (a range is FIRST-LAST; no value is negative)"
after="the '-' has no number after it (a range is FIRST-LAST)"
large="a number above 2147483647, the largest value a list can hold"
expect "dash text after --"     1 "" "mirdal: '' is not a valid integer value
mirdal: list 1, byte 1: '-1': $before" -- "$tool" union -- '-1|2147483648'
expect "missing reads second"   1 "" "mirdal: '2147483648' is not a valid integer value
mirdal: list 2, byte 4: '2147483648': $large" -- "$tool" missing -- '-1|2147483648'
expect "missing reads LIST2"    1 "" "mirdal: '2147483648' is not a valid integer value
mirdal: list 2, byte 1: '2147483648': $large" -- "$tool" missing -- -1 2147483648
expect "range without end"      1 "" "mirdal: '' is not a valid integer value
mirdal: list 2, byte 2: '5-': $after" -- "$tool" union 1 5-
expect "two dashes"             1 "" "mirdal: '' is not a valid integer value
mirdal: list 1, byte 5: '1--2': $before" -- "$tool" union 7,1--2 3
expect "failure in a file"      1 "" "mirdal: '' is not a valid integer value
mirdal: bad.txt:2:2: '5-': $after" -- sh -c "printf '1\n5-\n' >bad.txt && '$tool' union @bad.txt 1"
expect "failure, one list"      1 "" "mirdal: '99999999999' is not a valid integer value
mirdal: list 1, byte 3: '99999999999': $large" -- "$tool" count 1,99999999999
expect "failure, contains"      2 "" "mirdal: '' is not a valid integer value
mirdal: list 1, byte 2: '5-': $after" -- "$tool" contains 5- 5
expect "one operand"            1 "" "mirdal: List index out of bounds (1)
$lists" -- "$tool" exclude '1-3'
expect "empty text"             1 "" "mirdal: List index out of bounds (0)
$lists" -- "$tool" missing ''
expect "no operand on stdin"    1 "" "mirdal: List index out of bounds (0)
$lists" -- sh -c "'$tool' exclude </dev/null"
# union and intersect of one list, without '|', are that list: a TEXT is
# reached on purpose. Where 1.3 divided it at a line break, a note says so.
changed="read as one list: before 1.4 a single list was divided at this line break into two lists (to give two lists, separate them with '|')"
expect "union of one list"      0 "1-3" "" -- "$tool" union '1-3'
expect "union of nothing"       0 "" "" -- sh -c "'$tool' union </dev/null"
expect "intersect of one list"  0 "5,1-3" "" -- "$tool" intersect '5,1-3'
expect "union of a column"      0 "1-5" "mirdal: list 1, byte 2: warning: $changed" -- sh -c "'$tool' union \"\$(seq 1 5)\""
expect "intersect of two lines" 0 "1-9" "mirdal: list 1, byte 4: warning: $changed" -- "$tool" intersect $'1-5\n3-9'
expect "union of a TEXT"        0 "1-5" "" -- "$tool" union '1-3|4-5'
expect "strict: a changed form" 1 "" "mirdal: -:1:2: $changed" -- sh -c "seq 1 5 | '$tool' --strict union"

# The commands on one list.
expect "normalize"              0 "3,1,2,5-7" "" -- "$tool" normalize 3,1,2,2,5-7,6
expect "normalize --sort"       0 "1-5,9" "" -- "$tool" normalize --sort 9,5,1-4
expect "normalize a column"     0 "1-100" "" -- sh -c "seq 1 100 | '$tool' normalize -"
expect "normalize stdin"        0 "1-100" "" -- sh -c "seq 1 100 | '$tool' normalize"
expect "normalize a file"       0 "1-3,7" "" -- "$tool" normalize @crlf.txt
expect "normalize nothing"      0 "" "" -- "$tool" normalize ''
expect "count"                  0 "11" "" -- "$tool" count 0-9,100,5
expect "count everything"       0 "2147483648" "" -- "$tool" count 0-2147483647
expect "count nothing"          0 "0" "" -- "$tool" count ''
expect "contains all"           0 "" "" -- "$tool" contains 1-10,20 3 20 007
expect "contains not all"       1 "" "" -- "$tool" contains 1-10,20 3 11
expect "contains the largest"   0 "" "" -- "$tool" contains 0-2147483647 2147483647
expect "expand"                 0 "7
8
9
1" "" -- "$tool" expand 7-9,1
expect "expand the top"         0 "2147483646
2147483647" "" -- "$tool" expand 2147483646-2147483647
expect "expand nothing"         0 "" "" -- "$tool" expand ''
# Native only: a runner holds the whole output before head sees any of it.
native && expect "expand, then head"      0 "0
1
2" "" -- sh -c "'$tool' expand 0-2147483647 | head -n 3"
expect "explain"                0 "BYTES  ITEM     READ AS  VALUES
2-4    1-5      1-5      5
7-10   1..5     15       1
       note: '1..5' read as 15: the digits join across '..'
       (empty)  nothing  0
13-15  5-1      nothing  0
       note: '5-1' names nothing: the range's last number, 1, is below its first, 5
4 items; the list holds 6 values; 2 notes" "" -- "$tool" explain ' 1-5, 1..5,,5-1'
expect "explain a failure"      1 "BYTES  ITEM  READ AS  VALUES
1      1     1        1
3-4    5-    (fails)
1 item read, then item 2 failed; 0 notes" "mirdal: '' is not a valid integer value
mirdal: list 1, byte 4: '5-': $after" -- "$tool" explain 1,5-

# Usage errors: one line, then where to look; exit 2.
expect "no operation"           2 "" "mirdal: missing OPERATION
$try" -- "$tool"
expect "unknown operation"      2 "" "mirdal: unknown operation 'subtract'
$try" -- "$tool" subtract '1|2'
expect "unknown option"         2 "" "mirdal: unknown option '-x'
$try" -- "$tool" -x union '1|2'
# Whatever of a person's bytes a message echoes goes through the one escape,
# on one line (a command line of Windows holds neither of these).
native && expect "an echo on one line"    2 "" "mirdal: unknown operation 'un\\nion'
$try" -- "$tool" $'un\nion' 1
native && expect "a file name escaped"    1 "" "mirdal: no\\tfile: No such file or directory" -- "$tool" count $'@no\tfile'
expect "too many arguments"     2 "" "mirdal: too many arguments: give OPERATION LIST1 LIST2, or OPERATION TEXT
$try" -- "$tool" exclude 1 2 3
expect "stdin twice"            2 "" "mirdal: standard input can stand for one list only
$try" -- "$tool" union - -
# The same stream by another name: its second reading would be empty.
native && expect "stdin by two names" 2 "" "mirdal: standard input can stand for one list only: '-' and '@/dev/stdin' both read it
$try" -- sh -c "echo 1-3 | '$tool' union - @/dev/stdin"
# A file named twice is read twice.
native && expect "a file by two names" 0 "1-3" "" -- sh -c "echo 1-3 >twice.txt && '$tool' union - @/dev/stdin <twice.txt"
expect "@ without a file"       2 "" "mirdal: missing FILE after '@'
$try" -- "$tool" union @ 1
expect "--sort elsewhere"       2 "" "mirdal: --sort is an option of the commands that write a list
$try" -- "$tool" --sort count 1 2
# --sort on every command that writes a list.
expect "--sort union"           0 "1-3,5,9" "" -- "$tool" union --sort 9 5 1-3
expect "--sort exclude"         0 "1,2,8" "" -- "$tool" --sort exclude 8,1-5 3-5
expect "--sort missing TEXT"    0 "2,7" "" -- "$tool" --sort missing '1|7,2'
expect "--sort expand"          0 "1
3
9" "" -- "$tool" expand --sort 9,3,1
expect "explain one list only"  2 "" "mirdal: too many arguments: give one LIST
$try" -- "$tool" explain 1 2
expect "contains no VALUE"      2 "" "mirdal: missing VALUE
$try" -- "$tool" contains 1-5
expect "contains a bad VALUE"   2 "" "mirdal: invalid VALUE '-1': expected a number from 0 to 2147483647
$try" -- "$tool" contains 1-5 -- -1
expect "contains a big VALUE"   2 "" "mirdal: invalid VALUE '2147483648': expected a number from 0 to 2147483647
$try" -- "$tool" contains 1-5 2147483648

# A list waiting on standard input, which only - reads: the tool says so.
expect "stdin unread, say -"    1 "" "mirdal: List index out of bounds (1)
$lists
mirdal: to read standard input as a list, write -: mirdal exclude - 4-6" -- sh -c "seq 1 10 | '$tool' exclude 4-6"
# The argument echoed on one line, through the one escape.
expect "the hint on one line"   1 "" "mirdal: List index out of bounds (1)
$lists
mirdal: to read standard input as a list, write -: mirdal exclude - \"a'b\\r\\nc\"" -- sh -c "seq 1 10 | '$tool' exclude \"\$(printf \"a'b\\r\\nc\")\""
expect "contains, say -"        2 "" "mirdal: missing VALUE (to read standard input as the list, write -: mirdal contains - 5)
$try" -- sh -c "seq 1 10 | '$tool' contains 5"

# Many lists: union and intersect of any number, the commands on one list
# over several read as one, contains of values and of whole lists.
expect "union of three"         0 "1-5,9" "" -- "$tool" union 1-3 2-5 9
expect "intersect of three"     0 "5-8" "" -- "$tool" intersect 1-10 2-8 5-20
expect "count of two"           0 "5" "" -- "$tool" count 1-3 2-5
expect "normalize of four"      0 "1-3,7" "" -- "$tool" normalize 1 2 3 7
expect "expand of two"          0 "3
1" "" -- "$tool" expand 3 1
expect "contains a list"        0 "" "" -- "$tool" contains 1-10 3-4
expect "contains not the list"  1 "" "" -- "$tool" contains 1-10 3-11
expect "contains values, lists" 0 "" "" -- sh -c "seq 4 6 | '$tool' contains 1-10,20 20 - 7-8"
expect "contains, list fails"   2 "" "mirdal: '' is not a valid integer value
mirdal: list 2, byte 2: '5-': $after" -- "$tool" contains 1-10 5-

# explain: a row an item, the line break of CR LF no item of its own, items
# cut by character and aligned by the columns they take, one escape style;
# the items of a file or standard input placed by line and column, as the
# warnings place them.
expect "explain CR LF lines"    0 "LINE:COL  ITEM  READ AS  VALUES
1:1       1     1        1
2:1       2     2        1
2 items; the list holds 2 values; 0 notes" "" -- sh -c "printf '1\\r\\n2\\r\\n' | '$tool' explain"
e50=$(for i in $(seq 50); do printf '\303\251'; done)
e37=$(for i in $(seq 37); do printf '\303\251'; done)
w3=$'\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93'  # full-width 123, two columns each
expect "explain cuts by character" 0 "LINE:COL  ITEM                                      READ AS  VALUES
1:1       $e37...  nothing  0
          note: '$(for i in $(seq 14); do printf '\303\251'; done)...$(for i in $(seq 14); do printf '\303\251'; done)' (100 bytes) names nothing: it holds no digits
1:52      $w3                                    nothing  0
          note: '<U+FF11><U+FF12><U+FF13>' names nothing: full-width digits are not read as digits
1:56      1                                         1        1
3 items; the list holds 1 value; 2 notes" "" -- sh -c "printf '%s' '$e50,$w3,1' >wide_items.txt && '$tool' explain @wide_items.txt"
expect "explain escapes a tab once" 0 "BYTES  ITEM  READ AS  VALUES
1-3    a\\tb  nothing  0
       note: 'a\\tb' names nothing: it holds no digits
1 item; the list holds 0 values; 1 note" "" -- "$tool" explain $'a\tb'

# The table of people's lists, through the tool: each row as arguments (where
# an argument can hold it), with its first list on standard input, and from
# files. The answer must be the row's; so must the places of its notes and
# failure, as list and byte for arguments, as which list for the others.
table_problems=""
table_runs=0
# Places of what the tool said: "N:B" for an argument, "N" for a stream.
said_places() {
  local file_map=$1
  sed -n -e 's/^mirdal: list \([0-9]*\), bytes\{0,1\} \([0-9]*\)[-0-9]*: warning: .*/\1:\2/p' \
         -e 's/^mirdal: list \([0-9]*\): warning: .*/\1:1/p' \
         -e 's/^mirdal: list \([0-9]*\), bytes\{0,1\} \([0-9]*\).*/!\1:\2/p' \
         -e 's/^mirdal: \([^: ]*\):[0-9]*:[0-9]*: warning: .*/\1/p' \
         -e 's/^mirdal: \([^: ]*\):[0-9]*:[0-9]*: .*/!\1/p' "$err" |
    sed -e "$file_map" | tr '\n' ' ' | sed 's/ $//'
}
run_row() {  # FORM: literal, stdin or files
  local form=$1 args=() i=0 cmd=${command% --sort} stdin=/dev/null map=""
  [ "$cmd" = sort ] && cmd=normalize && args+=(--sort)
  [ "$cmd" != "$command" ] && args+=(--sort)
  args+=(--)
  for list in "${lists[@]}"; do
    i=$((i + 1))
    if [ "$form" = stdin ] && [ $i = 1 ]; then
      printf '%b' "$list" >"$work/row_in"; stdin=$work/row_in; args+=(-); map+="s/^-$/1/;s/^!-$/!1/;"
    elif [ "$form" = literal ] ||
         { [ "$form" = stdin ] && [ "$forms" = any ] && { native || ! printf '%s' "$list" | grep -q '\\x[89a-f]'; }; }; then
      args+=("$(printf '%b' "$list")")
    else
      printf '%b' "$list" >"$work/f$i"; args+=("@f$i"); map+="s/^f$i$/$i/;s/^!f$i$/!$i/;"
    fi
  done
  "$tool" "$cmd" "${args[@]}" <"$stdin" >"$out" 2>"$err"
  local status=$? got
  if [ "$command" = contains ]; then
    got=$([ $status = 0 ] && echo yes || { [ $status = 1 ] && echo no || echo "!$(head -n 1 "$err" | sed 's/^mirdal: //')"; })
  elif [ $status != 0 ]; then
    got="!$(grep -v '^mirdal: [^ ]*[^:]*: warning: ' "$err" | head -n 1 | sed 's/^mirdal: //')"
  else
    got=$(cat "$out")
  fi
  # The places the row wants: "N:B" of a note (its kind is for the surfaces
  # that see kinds), "!N:B" of a failure; from a stream, the list alone.
  local want_places="" got_places t
  for t in $notes; do
    [ "$t" = - ] && continue
    case $t in !*) ;; *) t=${t%:*} ;; esac
    [ "$form" != literal ] && t=${t%%:*}
    want_places+="${want_places:+ }$t"
  done
  got_places=$(said_places "$map")
  [ "$form" != literal ] && got_places=$(echo "$got_places" | sed -E 's/(!?[0-9]+):[0-9]+/\1/g')
  table_runs=$((table_runs + 1))
  [ "$got" = "$(printf '%b' "$result")" ] && [ "$got_places" = "$want_places" ] ||
    table_problems+="line $line_number ($name, $form): '$got' [$got_places], not '$(printf '%b' "$result")' [$want_places]; "
}
line_number=0
while IFS= read -r row; do
  line_number=$((line_number + 1))
  case $row in '#'*|'') continue ;; esac
  fields=()
  while [[ $row == *$'\t'* ]]; do fields+=("${row%%$'\t'*}"); row=${row#*$'\t'}; done
  fields+=("$row")
  name=${fields[0]} command=${fields[1]} forms=${fields[2]} result=${fields[3]} notes=${fields[4]}
  lists=("${fields[@]:5}")
  # A command line of Windows holds characters, not bytes: bytes above
  # ASCII only from streams and files there (run_row does the same for the
  # lists beside standard input).
  if [ "$forms" = any ] && { native || ! printf '%s' "${lists[*]}" | grep -q '\\x[89a-f]'; }; then run_row literal; fi
  run_row stdin
  run_row files
done <"$source_dir/tests/people_cases.tsv"
if [ -z "$table_problems" ] && [ $table_runs -gt 60 ]; then pass "people's lists table ($table_runs runs)"; else fail "people's lists table: $table_problems"; fi

# Version and help.
expect "--version"              0 "mirdal $version" "" -- "$tool" --version
# A write that fails is named, as coreutils name it (the runner of the
# Windows tool writes its output itself).
if native && [ -w /dev/full ]; then
  expect "--help to a full disk"    1 "" "mirdal: write error: No space left on device" -- sh -c "'$tool' --help >/dev/full"
  expect "--version to a full disk" 1 "" "mirdal: write error: No space left on device" -- sh -c "'$tool' --version >/dev/full"
  expect "a result to a full disk"  1 "" "mirdal: write error: No space left on device" -- sh -c "'$tool' union 1 2 >/dev/full"
fi
expect "-V"                     0 "mirdal $version" "" -- "$tool" -V
"$tool" --help >"$out" 2>"$err"
help_status=$?
for want in '^usage: mirdal \[--strict\] OPERATION LIST1 LIST2$' "mirdal exclude '1-10|4-6'" '^  0  ' '^  1  ' '^  2  ' \
            ' normalize ' ' count ' ' contains ' ' expand ' ' explain ' '@FILE' '--strict'; do
  if [ $help_status = 0 ] && [ ! -s "$err" ] && grep -q -- "$want" "$out"; then pass "help shows $want"; else fail "help shows $want"; fi
done
# Every example of the help is run as a shell would read it: "prints" begins
# what it prints, and the indented "mirdal:" lines after it are what it says
# on standard error.
mirdal() { "$tool" "$@"; }
examples=0
run_example() {
  [ -n "$example" ] || return 0
  got_out=$(eval "$example" 2>"$work/example_err" </dev/null)
  got_err=$(cat "$work/example_err")
  examples=$((examples + 1))
  [ "$got_out" = "$want_out" ] && [ "$got_err" = "$want_err" ] ||
    echo "help example '$example' printed '$got_out' and '$got_err', not '$want_out' and '$want_err'"
}
help_problems=$(
  example="" want_out="" want_err=""
  while IFS= read -r line; do
    case $line in
      "    mirdal: "*) want_err=${want_err:+$want_err$'\n'}${line#    } ;;
      "  "[a-z]*)
        run_example
        example=${line#  } want_out="" want_err=""
        if [ "${example%%  prints *}" != "$example" ]; then
          want_out=${example##*  prints }
          example=${example%%  prints *}
        fi
        example=${example%"${example##*[! ]}"} ;;
      *) run_example; example="" ;;
    esac
  done < <(sed -n '/^examples:$/,/^$/p' "$out" | tail -n +2)
  run_example
  echo "ran $examples"
)
case $help_problems in
  "ran "[1-9]*) pass "help examples (${help_problems#ran })" ;;
  *) fail "help examples: $help_problems" ;;
esac

# The transcripts of the manual page's examples and of the README's section
# on the tool, run as they stand, in a folder of their own: each "$ " line is
# a command, the lines after it what it prints, "mirdal: " lines on standard
# error and the others on standard output.
run_transcript() {
  local name=$1 command="" want_out="" want_err="" commands=0 problems=""
  check() {
    [ -n "$command" ] || return 0
    commands=$((commands + 1))
    local got_out got_err
    got_out=$(eval "$command" 2>"$work/transcript_err" </dev/null)
    got_err=$(cat "$work/transcript_err")
    [ "$got_out" = "$want_out" ] && [ "$got_err" = "$want_err" ] ||
      problems+="'$command' printed '$got_out' and '$got_err', not '$want_out' and '$want_err'; "
  }
  mkdir -p "$work/$name" && pushd "$work/$name" >/dev/null || return
  while IFS= read -r line; do
    case $line in
      '$ '*) check; command=${line#\$ } want_out="" want_err="" ;;
      'mirdal: '*) want_err=${want_err:+$want_err$'\n'}$line ;;
      *) want_out=${want_out:+$want_out$'\n'}$line ;;
    esac
  done
  check
  popd >/dev/null || return
  if [ -z "$problems" ] && [ $commands -gt 0 ]; then pass "$name ($commands commands)"; else fail "$name: $problems"; fi
}
# Lines between .nf and .fi of EXAMPLES, groff's escapes undone.
run_transcript "manual page examples" < <(
  sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$source_dir/tool/mirdal.1.in" | sed -n '/^\.nf/,/^\.fi/p' |
    grep -v '^\.[nf][fi]$' | sed -e 's/\\-/-/g' -e 's/\\e/\\/g')
# Lines of the code blocks of the README's section.
run_transcript "README examples" < <(
  sed -n '/^## Command-line tool/,/^## [^C]/p' "$source_dir/README.md" | sed -n '/^```sh$/,/^```$/p' | grep -v '^```')

# A result far longer than its operands is printed whole.
# From files: a command line of Windows holds 32767 characters at most.
long=$(seq 1 3 60000 | paste -sd, -)
printf '%s' "1-60000|$long" >long.txt
expect "long result"            0 "$long" "" -- "$tool" intersect @long.txt
# The failure message quotes every digit of an over-long number; where it is
# shows the item by its ends.
digits=$(head -c 100000 /dev/zero | tr '\0' 7)
printf '%s' "1|$digits" >digits.txt
expect "long message"           1 "" "mirdal: '$digits' is not a valid integer value
mirdal: digits.txt:1:3: '7777777777777777777777777777...7777777777777777777777777777' (100000 bytes): $large" -- "$tool" union @digits.txt

# Memory running out in the tool's own buffers ends as it does in the
# library: with the library's message, exit 1, never an abort. A pipe of 64 MB
# outgrows the input buffer under a 48 MB address space; a file of 24 MB is
# read into room of its size, and then its copy into the operand text of two
# lists does not fit. The C locale, since a locale archive mapped would count
# against the limit. The sanitizers reserve far more address space than such
# a limit, so their builds cannot run this; nor can a runner.
if ! native; then
  echo "skip the tool's address space: run through ${runner[*]}"
elif ldd "$tool" 2>/dev/null | grep -q 'lib[at]san'; then
  echo "skip out of memory under ulimit -v: sanitizer build"
else
  expect "out of memory reading a pipe" 1 "" "mirdal: Out of memory" -- \
    sh -c "head -c 67108864 /dev/zero | tr '\\0' 1 | (ulimit -v 49152 && exec env LC_ALL=C '$tool' union)"
  big=$(mktemp)
  head -c 25165824 /dev/zero | tr '\0' 1 >"$big"
  expect "out of memory after a file" 1 "" "mirdal: Out of memory" -- \
    sh -c "(ulimit -v 49152 && exec env LC_ALL=C '$tool' union - 1 <'$big')"
  rm -f "$big"
  # contains fails as grep does, with 2, when memory runs out too.
  big=$(mktemp)
  head -c 25165824 /dev/zero | tr '\0' 1 >"$big"
  expect "contains out of memory" 2 "" "mirdal: Out of memory" -- \
    sh -c "(ulimit -v 49152 && exec env LC_ALL=C '$tool' contains - 5 <'$big')"
  rm -f "$big"
  # explain writes its table a row at a time: a column of 2.6 million lines
  # (20 MB) is held twice, never a row of it, under a limit of 96 MB.
  seq 1 2600000 >"$work/column20.txt"
  expect "explain in bounded memory" 0 "2600000 items; the list holds 2600000 values; 0 notes" "" -- \
    sh -c "(ulimit -v 98304 && exec env LC_ALL=C '$tool' explain @'$work/column20.txt') | tail -n 1"
  # expand holds the list, never its values: 100 MB of lines (the first ten
  # million values) under a limit of 32 MB.
  expect "expand in bounded memory" 0 "9999999" "" -- \
    sh -c "(ulimit -v 32768 && exec env LC_ALL=C '$tool' expand 0-2147483647) | head -n 10000000 | tail -n 1"
fi

# The tool goes through the layer for people alone: it includes public
# headers only (those of include/, its own, the system's), and links the
# layer, never the library beside it, so a process holds one copy of the core.
private_includes=$(grep -Hn '^[[:space:]]*#[[:space:]]*include' "$source_dir"/tool/*.cpp "$source_dir"/tool/*.h |
  grep -v -E '#[[:space:]]*include[[:space:]]*(<[a-z_/.]+>|"mirdal(_people|_errors)?\.hp?p?"|"tool/[a-z_]+\.h")')
if [ -z "$private_includes" ]; then pass "the tool includes public headers only"; else fail "the tool includes $private_includes"; fi
if native; then
  libraries=$(ldd "$tool" 2>/dev/null | grep -o 'libmirdal[a-z_]*\.so[.0-9]*' | sort -u | tr '\n' ' ')
  if [ "$libraries" = "libmirdal_people.so.1 " ] || [ -z "$(ldd "$tool" 2>/dev/null | grep libmirdal)" ]; then
    pass "the tool links the layer alone (${libraries:-statically})"
  else
    fail "the tool links $libraries"
  fi
fi

echo "$passes passed, $failures failed"
[ $failures = 0 ]
