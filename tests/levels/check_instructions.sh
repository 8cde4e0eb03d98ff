#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks from the machine code of a program or library that only the vector
# kernels use instructions beyond the target's baseline, and that each
# kernel stays within its level:
#   check_instructions.sh i686|x86_64 FILE...
# Baselines: i686 is x87 arithmetic without MMX, SSE or SSE2 registers;
# x86_64 is SSE2 without VEX encodings. A kernel is a function whose
# (demangled) name carries its level, Sse2, Avx2 or Avx512: an Sse2 kernel
# uses no YMM or ZMM register and nothing from SSE3 on, an Avx2 one no ZMM
# and no opmask register; an Avx512 one is 64-bit code only, where the i686
# builds have none.
# An emulated processor does not prove this for the plain 32-bit code:
# qemu's TCG runs SSE2 integer instructions on its pentium3 model, which has
# SSE but not SSE2, where a real Pentium III stops at the first one with an
# illegal instruction (its pentium2 model, without SSE, stops at any vector
# instruction, but only on the paths that a run takes).
set -euo pipefail
if [ $# -lt 2 ] || { [ "$1" != i686 ] && [ "$1" != x86_64 ]; }; then
  echo "usage: $0 i686|x86_64 FILE..." >&2
  exit 2
fi
arch=$1
shift
command -v objdump >/dev/null || { echo "objdump not found (binutils)" >&2; exit 1; }

status=0
for file in "$@"; do
  [ -f "$file" ] || { echo "$file: no such file" >&2; status=1; continue; }
  # One line per offending function: its name and the first instruction that
  # is beyond what it may use.
  found=$(objdump -d -C --no-show-raw-insn "$file" | awk -v arch="$arch" '
    # Beyond SSE2: the SSE3, SSSE3, SSE4.1 and SSE4.2 instructions (pinsrw and
    # pextrw are SSE2; their b/d/q forms are not).
    function beyond_sse2(m) {
      return m ~ /^(lddqu|movddup|movs[hl]dup|addsubp[sd]|h(add|sub)p[sd]|pshufb|palignr|pabs[bwd]|phadd|phsub|pmaddubsw|pmulhrsw|psign[bwd]|ptest|pblend|blendv?p[sd]|pcmpeqq|pcmpgtq|pcmp[ei]str|pmin(sb|uw|ud|sd)|pmax(sb|uw|ud|sd)|pextr[bdq]|pinsr[bdq]|pmov[sz]x|packusdw|pmul(dq|ld)|round[ps][sd]|dpp[sd]|insertps|extractps|mpsadbw|phminposuw|movntdqa)/
    }
    # Scalar instructions of extensions newer than either baseline. Not tzcnt:
    # compilers write the bit search as rep bsf, which older processors run
    # as bsf, the same answer for the non-zero words it is asked of.
    function beyond_scalar(m) {
      return m ~ /^(popcnt|lzcnt|andn|blsi|blsr|blsmsk|bextr|bzhi|pdep|pext|rorx|sarx|shlx|shrx|movbe|adcx|adox|crc32)/
    }
    /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); bad = ""; next }
    NF >= 2 && name != "" && bad == "" {
      line = $0
      sub(/^[ \t]*[0-9a-f]+:[ \t]*/, "", line)
      mnemonic = line; sub(/[ \t].*$/, "", mnemonic)
      if (name ~ /Avx512/ && arch == "x86_64") {
        # The highest level: anything.
      } else if (name ~ /Avx2/) {
        if (line ~ /%zmm/ || line ~ /%k[0-7]/) bad = line
      } else if (name ~ /Sse2/) {
        if (line ~ /%[yz]mm/ || mnemonic ~ /^v/ || beyond_sse2(mnemonic) || beyond_scalar(mnemonic)) bad = line
      } else if (arch == "i686") {
        if (line ~ /%([xyz]mm|mm[0-7])/ || beyond_scalar(mnemonic)) bad = line
      } else {
        if (line ~ /%[yz]mm/ || (mnemonic ~ /^v/ && line ~ /%xmm/) || beyond_sse2(mnemonic) || beyond_scalar(mnemonic)) bad = line
      }
      if (bad != "") print name "\t" bad
    }')
  kernels=$(objdump -d -C --no-show-raw-insn "$file" | grep -cE '^[0-9a-f]+ <.*(Sse2|Avx2|Avx512).*>:$' || true)
  if [ -n "$found" ]; then
    echo "$file ($arch): code beyond its level outside the kernels or in a kernel of a lower level:"
    echo "$found" | head -n 20 | sed 's/^/  /'
    echo "  (code compiled for a level belongs in a function whose name carries it, Sse2 or Avx2, and only the dispatch calls it)"
    status=1
  else
    echo "$file ($arch): nothing beyond the baseline outside the $kernels kernel functions, each kernel within its level"
  fi
done
exit $status
