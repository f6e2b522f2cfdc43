#!/usr/bin/env bash
# Builds the Debian package from this build directory with cpack (no root needed) and
# checks what it holds: the programs, the compressed man page, the bash completion, the
# README, the dependencies worked out from the shared libraries, and the dialout note.
#   deb_test.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")/\1/p' "$build/CPackConfig.cmake")
deb="$out/kt730r_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb (made: $(ls "$out"))"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/kt730r ./usr/bin/kt730r-radio ./usr/share/man/man1/kt730r.1.gz \
    ./usr/share/bash-completion/completions/kt730r ./usr/share/doc/kt730r/README.md; do
    grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done

info=$(dpkg-deb -I "$deb")
grep -q '^ Package: kt730r$' <<<"$info" || fail "package name"
grep -q "^ Version: $version\$" <<<"$info" || fail "version"
grep -q '^ Maintainer: .*<.*@.*>' <<<"$info" || fail "maintainer"
grep -q '^ Description: .*KT730R' <<<"$info" || fail "description"
# The dependencies come from the shared libraries the programs link.
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for lib in libc6 libncursesw6; do grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"; done
grep -q ' postinst' <<<"$info" || fail "no postinst"

# What is inside works: the man page reads, the completion parses, the program runs.
tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
gzip -t "$tree/usr/share/man/man1/kt730r.1.gz" || fail "man page"
bash -n "$tree/usr/share/bash-completion/completions/kt730r" || fail "completion"
"$tree/usr/bin/kt730r" --version | grep -qx "kt730r $version" || fail "kt730r --version"
dpkg-deb -e "$deb" "$out/control"
grep -q dialout "$out/control/postinst" || fail "postinst says nothing of dialout"
sh -n "$out/control/postinst" || fail "postinst"
echo "ok: $(basename "$deb")"
