#!/bin/bash
# Virtual tables our shared libraries export must not be exported by Qt
# WebEngine's core library too: it is built without type information, and in
# a process that loads it first, our code takes its tables for ours (a
# shared_ptr<bool> control block did; UBSan then reports an invalid vptr).
# Arguments: that library, then the build folder whose libraries are checked.
set -euo pipefail
engine=$1
build=$2
theirs=$(nm -D --defined-only "$engine" | awk '$3 ~ /^_ZTV/ {print $3}' | sort -u)
status=0
while IFS= read -r lib; do
    ours=$(nm -D --defined-only "$lib" | awk '$3 ~ /^_ZTV/ {print $3}' | sort -u)
    both=$(comm -12 <(printf '%s\n' "$theirs") <(printf '%s\n' "$ours"))
    if [ -n "$both" ]; then
        echo "$lib exports virtual tables Qt WebEngine's core library exports too:"
        printf '%s\n' "$both" | c++filt
        status=1
    fi
done < <(find "$build" -name '*.so' -type f -not -path '*/CMakeFiles/*' -not -path '*/install_root/*' -not -path '*/stage/*')
exit $status
