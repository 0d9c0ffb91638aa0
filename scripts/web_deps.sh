#!/usr/bin/env bash
# Builds the libraries of the browser build with emcc, from Debian's source packages,
# once: the result is cached in build/web-deps (ATELIER_WEB_DEPS overrides it) and rebuilt
# only when this script changes. Debian's emscripten ships no prebuilt ports and cannot
# download them, so SDL2, Box2D, Bullet,
# Clipper, SQLite and meshoptimizer come from `apt-get source`. The header-only libraries
# (nlohmann-json, GLM, stb, CLI11) and GL's header are taken from the installed -dev
# packages.
#
# The deb-src entries are derived at run time from this machine's own apt sources (deb822
# .sources files and one-line .list files), for its own release only, and used through a
# private apt configuration inside the cache: the machine's apt setup is left as it is,
# and apt still checks every download against the archive's signed index.
#
# Usage: scripts/web_deps.sh        prints the prefix to build against on its last line
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${ATELIER_WEB_DEPS:-$root/build/web-deps}"
prefix="$cache/prefix"
jobs="${ATELIER_JOBS:-$(nproc)}"
[ "$jobs" -gt 8 ] && jobs=8

key="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)"
stamp="$prefix/.built-$key"
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

# Binary packages whose source packages we build (apt maps each to its source).
SOURCES=(libsdl2-dev libbox2d-dev libbullet-dev libpolyclipping-dev
    libsqlite3-dev libmeshoptimizer-dev)

log() { echo "web-deps: $*" >&2; }

# emcc's JavaScript passes need Debian's node modules (acorn), which a node from
# elsewhere does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EMCC_SKIP_SANITY_CHECK=1

# --- 1 deb-src entries from the machine's apt sources ----------------------------------

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || { log "cannot tell this machine's release (/etc/os-release)"; exit 1; }

# One-line entries: "deb [options] URI SUITE COMPONENT..." -> "deb-src ...". Only suites
# of this release; other repositories (their own suite names) carry no such sources.
derive_one_line() {
    awk -v cn="$codename" '
        /^[ \t]*deb[ \t]/ {
            line = $0; sub(/^[ \t]*deb[ \t]+/, "", line)
            opts = ""
            if (line ~ /^\[/) { i = index(line, "]"); opts = substr(line, 1, i) " "; line = substr(line, i + 1) }
            n = split(line, f, /[ \t]+/); k = 1; while (k <= n && f[k] == "") k++
            suite = f[k + 1]
            if (suite != cn && index(suite, cn "-") != 1) next
            rest = ""; for (j = k + 2; j <= n; j++) rest = rest " " f[j]
            print "deb-src " opts f[k] " " suite rest
        }' "$@"
}

# deb822 stanzas: Types gains deb-src, Suites keeps this release's, every other field
# (URIs, Components, Signed-By with its continuation lines) is kept as written.
derive_deb822() {
    awk -v cn="$codename" '
        function flush(   n, s, i, keep) {
            if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
                n = split(suites, s, /[ \t]+/); keep = ""
                for (i = 1; i <= n; i++) if (s[i] == cn || index(s[i], cn "-") == 1) keep = keep " " s[i]
                if (keep != "") { print "Types: deb-src"; print "Suites:" keep; printf "%s", other; print "" }
            }
            types = ""; suites = ""; enabled = ""; other = ""; last = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (last == "other") other = other $0 "\n"; next }
        {
            i = index($0, ":"); key = tolower(substr($0, 1, i - 1))
            val = substr($0, i + 1); sub(/^[ \t]+/, "", val)
            if (key == "types") { types = val; last = "" }
            else if (key == "suites") { suites = val; last = "" }
            else if (key == "enabled") { enabled = val; last = "" }
            else { other = other $0 "\n"; last = "other" }
        }
        END { flush() }' "$@"
}

apt_dir="$cache/apt"
apt_opts=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")

fetch_sources() {
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local lists=() parts=() f
    [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
    for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && parts+=("$f"); done
    : > "$apt_dir/sources.list"
    : > "$apt_dir/sources.list.d/derived.sources"
    [ ${#lists[@]} -gt 0 ] && derive_one_line "${lists[@]}" > "$apt_dir/sources.list"
    [ ${#parts[@]} -gt 0 ] && derive_deb822 "${parts[@]}" > "$apt_dir/sources.list.d/derived.sources"
    if [ ! -s "$apt_dir/sources.list" ] && [ ! -s "$apt_dir/sources.list.d/derived.sources" ]; then
        log "no apt source of release $codename found in /etc/apt"
        exit 1
    fi
    log "fetching source packages (apt source index of $codename)"
    apt-get "${apt_opts[@]}" update >/dev/null
    rm -rf "$cache/src"
    mkdir -p "$cache/src"
    # As root, apt downloads as its own unprivileged user: let it write here.
    if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$cache/src"; fi
    (cd "$cache/src" && apt-get "${apt_opts[@]}" source "${SOURCES[@]}" >/dev/null 2>"$cache/src/apt.log") || {
        cat "$cache/src/apt.log" >&2
        exit 1
    }
}

srcdir() {  # the unpacked tree of a source package: srcdir libsdl2
    local d
    d="$(find "$cache/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1)"
    [ -n "$d" ] || { log "source of $1 missing in $cache/src"; exit 1; }
    echo "$d"
}

# --- 2 builds ----------------------------------------------------------------------------

# Release code, no sanitizers; exceptions on for the C++ that may throw into our code.
CFLAGS_WEB="-O2"
cmake_web() {  # cmake_web NAME SOURCE_DIR [cmake args...]
    local name="$1" src="$2"
    shift 2
    log "building $name"
    emcmake cmake -S "$src" -B "$cache/build/$name" -G Ninja -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_WEB -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$CFLAGS_WEB -DNDEBUG" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build/$name.log" 2>&1 ||
        { tail -40 "$cache/build/$name.log" >&2; exit 1; }
    cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build/$name.log" 2>&1 &&
        cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
        { tail -40 "$cache/build/$name.log" >&2; exit 1; }
}

build_sdl2() {
    # Only what the game uses: video (WebGL through EGL), events, audio, timers. Its
    # configure runs some 300 checks through emcc; compiling them without a link gives
    # the same SDL_config.h in three quarters of the time.
    cmake_web sdl2 "$(srcdir libsdl2)" -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
        -DSDL_SYSTEM_ICONV=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_TESTS=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON \
        -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_THREADS=OFF \
        -DSDL_LOADSO=OFF -DSDL_CPUINFO=OFF -DSDL_ATOMIC=OFF -DSDL_PTHREADS=OFF
}

build_box2d() {
    cmake_web box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF
}

build_bullet() {
    # The libraries alone, single precision like Debian's.
    cmake_web bullet "$(srcdir bullet)" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF \
        -DBUILD_PYBULLET=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_ENET=OFF \
        -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF -DENABLE_VHACD=OFF \
        -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
}

build_meshoptimizer() {
    cmake_web meshoptimizer "$(srcdir meshoptimizer)" -DMESHOPT_BUILD_DEMO=OFF \
        -DMESHOPT_BUILD_GLTFPACK=OFF -DMESHOPT_BUILD_SHARED_LIBS=OFF
}

build_clipper() {
    # One file; installed where Debian puts it, with the same pkg-config name.
    log "building clipper"
    local src b="$cache/build/clipper"
    src="$(srcdir libpolyclipping)/cpp"
    mkdir -p "$b" "$prefix/include/polyclipping" "$prefix/lib/pkgconfig"
    em++ $CFLAGS_WEB -fexceptions -c "$src/clipper.cpp" -o "$b/clipper.o"
    emar rcs "$prefix/lib/libpolyclipping.a" "$b/clipper.o"
    cp "$src/clipper.hpp" "$prefix/include/polyclipping/"
    cat >"$prefix/lib/pkgconfig/polyclipping.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/polyclipping

Name: polyclipping
Description: polygon clipping library
Version: 6.4.2
Libs: -L\${libdir} -lpolyclipping
Cflags: -I\${includedir}
EOF
}

build_sqlite() {
    # The source package holds SQLite's tree, not the amalgamation: make it with the
    # host's compiler and tclsh, then compile the one file with emcc. No threads, no
    # extensions; without shared memory in the browser the store keeps a rollback
    # journal (synchronous=FULL), which is just as durable.
    log "building sqlite"
    local src b="$cache/build/sqlite"
    src="$(srcdir sqlite3)"
    rm -rf "$b" && mkdir -p "$b" "$prefix/include" "$prefix/lib"
    (cd "$b" && "$src/configure" --disable-tcl --disable-readline >"$b/configure.log" 2>&1 &&
        make -j "$jobs" sqlite3.c >"$b/make.log" 2>&1) || { tail -30 "$b"/*.log >&2; exit 1; }
    emcc $CFLAGS_WEB -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
        -DSQLITE_DEFAULT_FOREIGN_KEYS=1 -DSQLITE_DQS=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
    emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
    cp "$b/sqlite3.h" "$prefix/include/"
}

# Header-only libraries: links into the prefix, so the wasm compile never sees
# /usr/include as a whole. Small CMake package files let the build find them by name.
link_headers() {
    log "linking header-only libraries"
    local inc="$prefix/include"
    mkdir -p "$inc/GL" "$prefix/lib/cmake/nlohmann_json" "$prefix/lib/cmake/CLI11"
    ln -sfn /usr/include/nlohmann "$inc/nlohmann"
    ln -sfn /usr/include/glm "$inc/glm"
    ln -sfn /usr/include/CLI "$inc/CLI"
    ln -sfn /usr/include/stb "$inc/stb"
    ln -sfn /usr/include/GL/glcorearb.h "$inc/GL/glcorearb.h"
    local pkg ver
    for pkg in nlohmann_json:nlohmann-json3-dev CLI11:libcli11-dev; do
        ver="$(dpkg-query -W -f='${Version}' "${pkg#*:}" | sed 's/[+~-].*//')"
        cat >"$prefix/lib/cmake/${pkg%%:*}/${pkg%%:*}Config.cmake" <<EOF
if(NOT TARGET ${pkg%%:*}::${pkg%%:*})
  add_library(${pkg%%:*}::${pkg%%:*} INTERFACE IMPORTED)
  set_target_properties(${pkg%%:*}::${pkg%%:*} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$inc")
endif()
EOF
        cat >"$prefix/lib/cmake/${pkg%%:*}/${pkg%%:*}ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$ver")
if(PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR EQUAL "${ver%%.*}")
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
EOF
    done
}

command -v emcc >/dev/null || { log "emcc not found (Debian package emscripten)"; exit 1; }
[ -d "$cache/src" ] && [ -f "$cache/src/.complete" ] || { fetch_sources; touch "$cache/src/.complete"; }
rm -rf "$prefix" "$cache/build"
mkdir -p "$prefix" "$cache/build"
# SDL's long configure runs on one core: build the others beside it.
build_sdl2 &
sdl=$!
trap '[ -n "$sdl" ] && kill "$sdl" 2>/dev/null; true' EXIT
build_box2d
build_bullet
build_meshoptimizer
build_clipper
build_sqlite
link_headers
wait "$sdl" || { sdl=""; log "SDL2 failed"; exit 1; }
sdl=""
touch "$stamp"
log "done: $prefix"
echo "$prefix"
