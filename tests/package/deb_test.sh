#!/usr/bin/env bash
# Builds the Debian package from this build directory with cpack (no root needed) and
# checks what it holds: the programs, the compressed man pages, the bash completion, the
# documents, the copyright file made from LICENSE, the changelog of this version, a
# description that reads as text, the dependencies worked out from the shared libraries,
# and the dialout note. lintian_test.sh holds it to Debian's rules.
#   deb_test.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=build_deb.sh
. "$here/build_deb.sh"
build_deb "$build" "$out"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
doc=./usr/share/doc/kt730r
for path in ./usr/bin/kt730r ./usr/bin/kt730r-radio ./usr/share/man/man1/kt730r.1.gz \
    ./usr/share/man/man1/kt730r-radio.1.gz ./usr/share/bash-completion/completions/kt730r \
    $doc/README.md $doc/codeplug.md $doc/kt730r-codeplug.schema.json $doc/copyright $doc/changelog.gz; do
    grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done

info=$(dpkg-deb -I "$deb")
grep -q '^ Package: kt730r$' <<<"$info" || fail "package name"
grep -q "^ Version: $version\$" <<<"$info" || fail "version"
grep -q '^ Maintainer: .*<.*@.*>' <<<"$info" || fail "maintainer"
grep -q '^ Description: .*KT730R' <<<"$info" || fail "description"
# The extended description is text: no list joined with ";", nothing past 79 columns.
description=$(dpkg-deb -f "$deb" Description | tail -n +2)
[ -n "$description" ] || fail "no extended description"
! grep -n '^ *;' <<<"$description" >&2 || fail "a description line starts with ';'"
! grep -n '.\{80\}' <<<"$description" >&2 || fail "a description line of 80 columns or more"
# The dependencies come from the shared libraries the programs link.
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for lib in libc6 libncursesw6; do grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"; done
grep -q ' postinst' <<<"$info" || fail "no postinst"

# What is inside works: the man page reads, the completion parses, the program runs.
tree="$out/tree"
dpkg-deb -x "$deb" "$tree"
for page in kt730r kt730r-radio; do
    gzip -t "$tree/usr/share/man/man1/$page.1.gz" || fail "man page $page"
    zcat "$tree/usr/share/man/man1/$page.1.gz" | cmp -s - "$source_dir/doc/$page.1" || fail "man page $page is not doc/$page.1"
done
# grep reads the whole help: grep -q would end the pipe early and pipefail take the radio's SIGPIPE for a failure.
"$tree/usr/bin/kt730r-radio" --help | grep '^Usage: kt730r-radio' >/dev/null || fail "kt730r-radio --help"

# The copyright file is LICENSE's: its holder and, line for line, its licence text.
copyright="$tree/usr/share/doc/kt730r/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || fail "copyright does not name [$holder]"
sed -n '/^License: MIT$/,$p' "$copyright" | tail -n +2 | sed -n '/^ /p' | sed 's/^ //; s/^\.$//' >"$out/license.text"
sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | diff - "$out/license.text" >&2 ||
    fail "the copyright file's licence text is not LICENSE's"

# The changelog's newest entry is this version.
entry=$(zcat "$tree/usr/share/doc/kt730r/changelog.gz" | head -1)
grep -q "^kt730r ($version) " <<<"$entry" || fail "the changelog's newest entry is [$entry], not $version"

# The document an exported codeplug's first line points at is installed.
sample="$source_dir/tests/samples/FLEET7.dat"
"$tree/usr/bin/kt730r" export "$sample" -o "$out/sample.yaml" 2>/dev/null || fail "export of $sample"
named=$(head -1 "$out/sample.yaml" | sed -n 's/.*(\(.*\.md\)).*/\1/p')
[ -n "$named" ] || fail "an exported codeplug's first line names no document"
case $named in
    /*) grep -qx ".$named" <<<"$contents" || fail "the export names $named, which is not in the package" ;;
    *) grep -qx "$doc/$(basename "$named")" <<<"$contents" || fail "the export names $named, not in $doc" ;;
esac
bash -n "$tree/usr/share/bash-completion/completions/kt730r" || fail "completion"
"$tree/usr/bin/kt730r" --version | grep -qx "kt730r $version" || fail "kt730r --version"
dpkg-deb -e "$deb" "$out/control"
grep -q dialout "$out/control/postinst" || fail "postinst says nothing of dialout"
sh -n "$out/control/postinst" || fail "postinst"
echo "ok: $(basename "$deb")"
