#!/usr/bin/env bash
# Debian's own checker on the package: no error and no warning, unless a lintian override
# in the package says why (each override under a comment giving the reason), and no
# override left that matches nothing.
#   lintian_test.sh BUILD_DIR [LINTIAN]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$1
lintian=${2:-lintian}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v "$lintian" >/dev/null || fail "no $lintian: scripts/deps.sh installs it"
# shellcheck source=build_deb.sh
. "$here/build_deb.sh"
build_deb "$build" "$out"

# An override without its reason does not count as explained.
tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
overrides="$tree/usr/share/lintian/overrides/kt730r"
if [ -f "$overrides" ]; then
    awk '/^[[:space:]]*$/ { reason = 0; next }
         /^#/ { reason = 1; next }
         !reason { print FILENAME ":" NR ": no comment above it gives the reason: " $0; bad = 1 }
         END { exit bad }' "$overrides" >&2 || fail "an override without a reason"
fi

# The package is small: lintian takes seconds; the bound only stops a hung run.
status=0
timeout 150 "$lintian" --no-cfg --display-info --show-overrides --tag-display-limit 0 --fail-on error,warning \
    "$deb" >"$out/lintian.log" 2>"$out/lintian.err" || status=$?
[ "$status" -ne 124 ] || fail "lintian did not finish within 150 s"
cat "$out/lintian.log"
problems=$(grep -E '^(E|W): |unused-override|mismatched-override' "$out/lintian.log" || true)
[ -z "$problems" ] || fail "lintian: $problems"
# Anything else lintian ends badly on (its own failure, a tag level added later).
[ "$status" -eq 0 ] || { cat "$out/lintian.err" >&2; fail "lintian exit status $status"; }
echo "ok: lintian passes $(basename "$deb")"
