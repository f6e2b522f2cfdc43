#!/usr/bin/env bash
# The Windows build: installs mingw-w64, wine and NSIS when missing, cross-builds into
# build-windows/ and runs the Windows tests under wine; they make the installer and the ZIP
# (build-windows/kt730r-VERSION-win64.exe and .zip) with cpack and try them.
# KT_SKIP_WINDOWS=1 in ./test.sh leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6

packages=(g++-mingw-w64-x86-64 wine64 wine nsis xvfb dpkg-dev cmake make googletest libcli11-dev nlohmann-json3-dev
          tmux python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq "${missing[@]}"
fi
mkdir -p "$out"

# Header-only libraries from Debian's own headers, without the rest of /usr/include, whose
# glibc headers must not reach a Windows build.
staging=$out/staging/include
mkdir -p "$staging"
ln -sfn /usr/include/CLI "$staging/CLI"
ln -sfn /usr/include/nlohmann "$staging/nlohmann"

# yaml-cpp has no mingw package: built once from Debian's source package, fetched through a
# private apt configuration so that the machine's own stays as it is.
yaml_prefix=$out/yaml-cpp
if [ ! -f "$yaml_prefix/lib/libyaml-cpp.a" ]; then
  apt_dir=$out/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/src"
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "deb-src http://deb.debian.org/debian $codename main" > "$apt_dir/sources.list"
  apt_opts=(-o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
            -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update -qq
  rm -rf "$apt_dir/src"/*
  (cd "$apt_dir/src" && apt-get "${apt_opts[@]}" source --download-only yaml-cpp >/dev/null &&
     dpkg-source -x --no-check ./*.dsc yaml-cpp >/dev/null)
  cmake -S "$apt_dir/src/yaml-cpp" -B "$out/yaml-cpp-build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$yaml_prefix" -DYAML_BUILD_SHARED_LIBS=OFF \
    -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF >/dev/null
  cmake --build "$out/yaml-cpp-build" -j"$jobs" >/dev/null
  cmake --install "$out/yaml-cpp-build" >/dev/null
fi

cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DKT_WINDOWS_STAGING="$out/staging" -DKT_WINDOWS_YAML_CPP="$yaml_prefix" -DKT_TESTS=ON -DKT_REQUIRE_TEST_LIBS=ON \
  -DKT_BENCH=OFF -DKT_GTEST_SOURCE=/usr/src/googletest -DKT_LINUX_BUILD="$root/build" >/dev/null
# No menu entries on this machine's desktop for what the installer's test puts in the Start menu.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
# A fresh prefix is made once, before any timed test; then one wineserver for the whole run.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w
fi
# Wine links the Windows user's Documents, Desktop and the like to this machine's home:
# they become folders of the prefix, so that what the tests write stays in build-windows/.
for link in "$WINEPREFIX/drive_c/users/$(whoami)"/*; do
  if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
done
# A terminal that wine had as a COM port or a console becomes the wineserver's controlling
# terminal; when it closes, the wineserver takes the hang-up as a request to dump all its
# objects: that goes to a log, not into the run's output.
# One left by an interrupted run is ended first: this run's is the one with the log.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p >"$out/wineserver.log" 2>&1
# Wine's own services start with the first program and keep its output open: started here,
# on /dev/null, they hold up no test's end.
wine cmd /c exit >/dev/null 2>&1 || true
trap "wineserver -k 2>/dev/null || true" EXIT
# The end-to-end test runs the Windows build against the Linux build's emulated radio and
# compares with the Linux program: the two it needs, built when ./test.sh has not.
linux=$root/build
if [ ! -x "$linux/kt730r" ] || [ ! -x "$linux/kt730r-radio" ]; then
  if [ ! -f "$linux/CMakeCache.txt" ]; then
    ./scripts/deps.sh
    cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$linux" -j"$jobs" --target kt730r kt730r-radio >/dev/null
fi
# The whole program (screens on the console, every subcommand), the Start menu's program and
# the tests.
cmake --build "$out" -j"$jobs"
# Wine now and then fails to start a process at all (no output, gone in 10 ms): such a run is
# tried once more; a test that fails on its own merits fails both times.
(cd "$out" && ctest --output-on-failure --no-tests=error --repeat until-pass:2 -j"$jobs")
