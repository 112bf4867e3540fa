#!/usr/bin/env bash
# Installs Debian's emscripten, then builds the libraries the browser build links (SDL2, Bullet)
# from Debian's own sources with it, once per machine, into a cache outside the clone keyed by
# the source package's version. Header-only and small libraries are unpacked there too. Prints
# the cache folder on standard output.
set -euo pipefail

cache=${CROWDRUNNER_WEB_CACHE:-/var/cache/crowdrunner-web}
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Debian's emscripten, and what the library cache and the browser build need.
packages=(emscripten tcl nodejs python3 fonts-dejavu-core dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# Emscripten's toolchain file asks emcc for its versions each time it is read, and CMake reads it
# again for every configure check: SDL's several hundred checks spend a third of their time on
# that. Handing the versions found once to the checks skips it; their results are the same.
try_compile_versions=(
  "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION")

# apt-get source needs a deb-src entry with the same URIs and suites as the machine's sources.
ensure_deb_src() {
  if apt-get source --print-uris libsdl2 >/dev/null 2>&1; then return; fi
  local src=/etc/apt/sources.list.d/crowdrunner-deb-src.sources
  echo "adding $src (deb-src for the machine's Debian sources)" >&2
  $SUDO python3 - "$src" <<'PY'
import re, sys, glob
out = []
for path in glob.glob('/etc/apt/sources.list.d/*.sources'):
    text = open(path).read()
    for stanza in text.split('\n\n'):
        fields = dict(re.findall(r'^(\S+):\s*(.*)$', stanza, re.M))
        if fields.get('Types', '').split() == ['deb'] and 'debian' in fields.get('URIs', ''):
            out.append('\n'.join(f"{k}: {'deb-src' if k == 'Types' else v}" for k, v in fields.items()))
open(sys.argv[1], 'w').write('\n\n'.join(out) + '\n')
PY
  $SUDO apt-get update -qq
}

# Unpacks Debian's source of PACKAGE into $cache/src/PACKAGE-VERSION and prints that folder.
unpack_source() {
  local package=$1 version dir
  version=$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2; exit}')
  dir=$cache/src/$package-$version
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source --download-only "$package" >/dev/null 2>&1 &&
       tar -xf ./*.orig.tar.* --strip-components=1 && touch .unpacked)
  fi
  echo "$dir"
}

ensure_deb_src
mkdir -p "$cache"

sdl_src=$(unpack_source libsdl2)
sdl_out=$cache/sdl2-$(basename "$sdl_src" | sed 's/^libsdl2-//')
if [ ! -f "$sdl_out/.built" ]; then
  echo "building SDL2 for the browser into $sdl_out (once per machine)" >&2
  rm -rf "$sdl_out/build"
  emcmake cmake -S "$sdl_src" -B "$sdl_out/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sdl_out" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF "${try_compile_versions[@]}" >"$sdl_out.log" 2>&1
  cmake --build "$sdl_out/build" -j"$jobs" >>"$sdl_out.log" 2>&1
  cmake --install "$sdl_out/build" >>"$sdl_out.log" 2>&1
  touch "$sdl_out/.built"
fi

bullet_src=$(unpack_source bullet)
bullet_out=$cache/bullet-$(basename "$bullet_src" | sed 's/^bullet-//')
if [ ! -f "$bullet_out/.built" ]; then
  echo "building Bullet for the browser into $bullet_out (once per machine)" >&2
  rm -rf "$bullet_out/build"
  emcmake cmake -S "$bullet_src" -B "$bullet_out/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$bullet_out" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
    "${try_compile_versions[@]}" >"$bullet_out.log" 2>&1
  cmake --build "$bullet_out/build" -j"$jobs" --target LinearMath BulletCollision BulletDynamics \
    >>"$bullet_out.log" 2>&1
  # Only the three libraries are built, so copy them and the headers rather than install.
  mkdir -p "$bullet_out/lib" "$bullet_out/include/bullet"
  cp "$bullet_out"/build/src/{LinearMath,BulletCollision,BulletDynamics}/lib*.a "$bullet_out/lib/"
  (cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$bullet_out/include/bullet/" \;)
  touch "$bullet_out/.built"
fi

# SQLite's single-file amalgamation, generated from Debian's source tree with the host's tclsh.
sqlite_src=$(unpack_source sqlite3)
if [ ! -f "$sqlite_src/sqlite3.c" ]; then
  echo "generating the SQLite amalgamation in $sqlite_src (once per machine)" >&2
  (cd "$sqlite_src" && ./configure >/dev/null 2>&1 && make sqlite3.c >/dev/null 2>&1)
fi

for package in imgui pugixml; do unpack_source "$package" >/dev/null; done
echo "$cache"
