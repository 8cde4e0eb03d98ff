#!/bin/sh
# Times mirdal against two peers on one job: two sorted range lists of N items
# (10^5 by default, about 1.1 MB each), read both, intersect, write the text.
# Benchmark tooling only: neither peer is a dependency of the library.
#
#   npm's multi-integer-range 6.1.0 (peer_mir.js) and Perl's Set::IntSpan
#   (peer_intspan.pl, Debian's libset-intspan-perl). Both write a pair as
#   "7-8" where mirdal writes "7,8"; check_peers.py compares the sets.
#
# One-time setup (Debian, as root):
#   apt-get update && apt-get install -y nodejs npm libset-intspan-perl hyperfine python3
#   (cd bench/peers && npm ci)
#
# usage: sh bench/peers/bench_peers.sh BUILD_DIR [N]
#   BUILD_DIR is a build of this repository with the benchmark suite, e.g.
#   build/bench from the README. Results go to BUILD_DIR/peers/.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bench_peers.sh BUILD_DIR [N]}" && pwd)
n=${2:-100000}
out=$build/peers
mkdir -p "$out"

# The job: the suite's "peers" workload, so that the library alone is timed
# on the very same bytes (the peers/intersect series).
"$build/bench/mirdal_workload" peers "$n" "$out"
ls -l "$out/a.txt" "$out/b.txt" "$out/ab.txt"

# Everyone does the job once; all must name the same set.
"$build/mirdal" intersect < "$out/ab.txt" > "$out/out_mirdal.txt"
node "$here/peer_mir.js" "$out/a.txt" "$out/b.txt" "$out/out_mir.txt"
perl "$here/peer_intspan.pl" "$out/a.txt" "$out/b.txt" "$out/out_intspan.txt"
python3 "$here/check_peers.py" "$out/a.txt" "$out/b.txt" \
  "$out/out_mirdal.txt" "$out/out_mir.txt" "$out/out_intspan.txt"
echo "multi-integer-range $(node -p "require('$here/node_modules/multi-integer-range/package.json').version")," \
     "Set::IntSpan $(perl -MSet::IntSpan -e 'print $Set::IntSpan::VERSION')," \
     "node $(node --version), perl $(perl -e 'print $^V')"

# All timed in one run, so that they share the machine's state; the bare
# start-up of each runtime is timed too. hyperfine's shell mode subtracts the
# shell's own start-up.
hyperfine --warmup 2 --runs 20 \
  --export-markdown "$out/timings.md" --export-json "$out/timings.json" \
  -n "mirdal intersect" "'$build/mirdal' intersect < '$out/ab.txt' > '$out/out_mirdal.txt'" \
  -n "multi-integer-range" "node '$here/peer_mir.js' '$out/a.txt' '$out/b.txt' '$out/out_mir.txt'" \
  -n "Set::IntSpan" "perl '$here/peer_intspan.pl' '$out/a.txt' '$out/b.txt' '$out/out_intspan.txt'" \
  -n "mirdal start-up" "'$build/mirdal' intersect '1|2' > /dev/null" \
  -n "node start-up" "node -e ''" \
  -n "perl start-up" "perl -e ''"

# The library call alone on the same bytes, and the floor over them.
"$build/bench/mirdal_benchmark" --benchmark_filter='^(peers/intersect|floor/peers)/' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
