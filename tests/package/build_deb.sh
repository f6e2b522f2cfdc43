# Sourced by the package tests: builds the Debian package of a build directory with cpack
# (no root needed) into a directory of its own.
#   build_deb BUILD_DIR OUT_DIR   sets $deb (the package's path) and $version
build_deb() {
    local build=$1 out=$2
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log" >&2; fail "cpack"; }
    version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")/\1/p' "$build/CPackConfig.cmake")
    deb="$out/kt730r_${version}_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || fail "no $deb (made: $(ls "$out"))"
}
