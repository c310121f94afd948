#!/bin/bash
# build.sh - builds a Windows x86-64 SDK with Debian 12's mingw-w64 (gcc 12, posix threads)
# from Debian's own source packages, and packs it as mingw-sdk.tar.xz:
#   Qt 6.4.2 qtbase (Core Gui Widgets Network[Schannel] Test; qwindows/qoffscreen/qminimal)
#   Qt 6.4.2 qtserialport, curl 7.88.1 (Schannel, zlib), avrdude 7.1, nlohmann-json 3.11.2,
#   the mingw runtime DLLs and a relocatable CMake toolchain file. A package whose source
#   cannot be downloaded is built from its .orig tarball, or (qtserialport) from the Qt project's
#   release source kept beside this script.
#   qtbase gets two small build fixes (no Wintab in the +dfsg source; DirectWrite needs Direct2D).
# Run as root on Debian 12 with deb-src lines configured. Idempotent: finished steps leave a
# stamp in $WORK/stamps and are skipped. Usage: ./build.sh [step ...]  (default: all steps)
# Steps: deps sources toolchain qtbase qtserialport zlib curl avrdude json runtime package
# Knobs (env): PREFIX=/opt/mingw-sdk WORK=/tmp/mingw-sdk-build OUT=<dir of this script> JOBS=2
# (qtserialport-everywhere-src-6.4.2.tar.xz, when Debian has no qt6-serialport source, is looked
# for in OUT; scripts/test takes the archive from MINGW_SDK_ARCHIVE.)
set -euo pipefail

PREFIX=${PREFIX:-/opt/mingw-sdk}
WORK=${WORK:-/tmp/mingw-sdk-build}
OUT=${OUT:-$(cd "$(dirname "$0")" && pwd)}
JOBS=${JOBS:-2}
NICE=(nice -n 19)            # every compile runs at the lowest priority
TRIPLE=x86_64-w64-mingw32
HOST_QT=/usr                 # Debian's Qt 6.4.2 (qt6-base-dev-tools) supplies moc/rcc/uic
HOST_QT_CMAKE=/usr/lib/x86_64-linux-gnu/cmake
SRC=$WORK/src LOGS=$WORK/logs STAMPS=$WORK/stamps
MAPFLAGS="-ffile-prefix-map=$WORK/="   # keep the build directory out of __FILE__ strings
mkdir -p "$SRC" "$LOGS" "$STAMPS"

log()  { printf '[build.sh %s] %s\n' "$(date +%T)" "$*"; }
warn() { log "WARNING: $*" | tee -a "$LOGS/warnings.txt" >&2; }
run()  { local name=$1; shift; log "$name ... (log: $LOGS/$name.log)"
         "$@" >"$LOGS/$name.log" 2>&1 || { tail -n 30 "$LOGS/$name.log" >&2; log "FAILED: $name"; return 1; }; }
cm()   { "${NICE[@]}" cmake "$@"; }

# Extract a Debian source package into $2; with Debian's patches when the whole source
# package could be downloaded ($3=patched), from the .orig tarball alone otherwise.
extract() {
  local pkg=$1 dir=$2 mode=${3:-patched} dsc orig
  [ -d "$dir" ] && return 0
  dsc=$(ls "$SRC/${pkg}"_*.dsc 2>/dev/null | head -n1) || true
  orig=$(ls "$SRC/${pkg}"_*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1) || true
  if [ "$mode" = patched ] && [ -n "$dsc" ] && (cd "$SRC" && dpkg-source -x "$dsc" "$dir" >"$LOGS/extract-$pkg.log" 2>&1); then
    return 0
  fi
  rm -rf "$dir"
  [ -n "$orig" ] || { warn "$pkg: no source (apt-get source failed, see $LOGS/sources.log)"; return 1; }
  [ "$mode" = patched ] && warn "$pkg: Debian patches not applied (incomplete source package), using $(basename "$orig")"
  mkdir -p "$dir" && tar -xf "$orig" -C "$dir" --strip-components=1
}

step_deps() {
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends dpkg-dev xz-utils perl cmake ninja-build \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    mingw-w64-x86-64-dev libz-mingw-w64-dev qt6-base-dev qt6-base-dev-tools \
    nlohmann-json3-dev flex bison
}

step_sources() {
  cd "$SRC"
  local p
  for p in qt6-base qt6-serialport curl avrdude; do
    apt-get source --download-only "$p" >>"$LOGS/sources.log" 2>&1 || warn "apt-get source $p failed: $(grep '^E:' "$LOGS/sources.log" | grep -i "$p" | head -n2 | tr '\n' ' ')"
  done
}

step_toolchain() {
  mkdir -p "$PREFIX"
  cat >"$PREFIX/toolchain.cmake" <<'EOF'
# CMake toolchain file of the mingw-sdk: Windows x86-64 with Debian's mingw-w64 gcc (posix threads).
# Use: cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=<sdk>/toolchain.cmake -DCMAKE_PREFIX_PATH=<sdk> <src>
# Relocatable: the SDK directory is the directory of this file, wherever it was extracted.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

get_filename_component(MINGW_SDK_PREFIX "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
set(MINGW_SDK_TRIPLE x86_64-w64-mingw32)

# The -posix variants (std::thread, std::mutex via winpthreads); found in PATH.
set(CMAKE_C_COMPILER   ${MINGW_SDK_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_SDK_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_SDK_TRIPLE}-windres)

# The mingw-w64 sysroot lies beside the compiler's bin/ (<root>/bin/<cc> -> <root>/<triple>).
unset(_mingw_sdk_cc)
unset(_mingw_sdk_sysroot)
find_program(_mingw_sdk_cc NAMES ${CMAKE_C_COMPILER} NO_CACHE)
if(_mingw_sdk_cc)
  get_filename_component(_mingw_sdk_bindir "${_mingw_sdk_cc}" DIRECTORY)
  get_filename_component(_mingw_sdk_sysroot "${_mingw_sdk_bindir}/../${MINGW_SDK_TRIPLE}" ABSOLUTE)
endif()

# Libraries, headers and CMake packages come from the SDK (then the mingw sysroot) only;
# programs (the host Qt's moc/rcc/uic, ...) from the host.
set(CMAKE_FIND_ROOT_PATH "${MINGW_SDK_PREFIX}" ${_mingw_sdk_sysroot})
list(APPEND CMAKE_PREFIX_PATH "${MINGW_SDK_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt was cross-built against the host's Qt 6.4.2 tools (Debian: qt6-base-dev-tools); Qt's
# config finds them by itself, or pass -DQT_HOST_PATH=... -DQT_HOST_PATH_CMAKE_DIR=...
EOF
}

# Debian's +dfsg qt6-base lacks src/3rdparty/wintab (non-free licence), which the qwindows
# plugin includes for Wintab tablets: compile only that part out (WM_POINTER pen input stays).
qtbase_no_wintab() {
  local d=$1/src/plugins/platforms/windows
  [ -e "$1/src/3rdparty/wintab/wintab.h" ] && return 0
  grep -q QWINDOWS_HAVE_WINTAB "$d/qwindowscontext.cpp" && return 0
  sed -i 's/^\(qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION QT_FEATURE_tabletevent\)$/\1 AND QWINDOWS_HAVE_WINTAB/' "$d/CMakeLists.txt"
  sed -i 's/^#if QT_CONFIG(tabletevent)$/& \&\& defined(QWINDOWS_HAVE_WINTAB)/' "$d/qwindowscontext.cpp"
  sed -i '/^#if QT_CONFIG(tabletevent)$/{N;/qwindowstabletsupport\.h/s/^#if QT_CONFIG(tabletevent)/& \&\& defined(QWINDOWS_HAVE_WINTAB)/}' "$d/qwindowspointerhandler.cpp"
  grep -q 'AND QWINDOWS_HAVE_WINTAB$' "$d/CMakeLists.txt" && grep -q QWINDOWS_HAVE_WINTAB "$d/qwindowspointerhandler.cpp"
}

# QtGui compiles its DirectWrite font database only with the direct2d feature, which is off
# here, but the qwindows plugin uses it whenever directwrite3 is on: require both (the plugin
# then uses the GDI font database, Qt 6.4's default; -platform windows:fontengine=directwrite is gone).
qtbase_dwrite_needs_d2d() {
  local f=$1/src/plugins/platforms/windows/qwindowsintegration.cpp
  grep -q 'QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)' "$f" && return 0
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' "$f"
  [ "$(grep -c 'QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)' "$f")" = 2 ]
}

step_qtbase() {
  local s=$WORK/qtbase-src b=$WORK/build-qtbase
  extract qt6-base "$s"
  qtbase_no_wintab "$s"
  qtbase_dwrite_needs_d2d "$s"
  run qtbase-configure cm -G Ninja -S "$s" -B "$b" \
    -DCMAKE_TOOLCHAIN_FILE="$PREFIX/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH="$HOST_QT" -DQT_HOST_PATH_CMAKE_DIR="$HOST_QT_CMAKE" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_pkg_config=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_direct2d=OFF -DFEATURE_gssapi=OFF -DFEATURE_libproxy=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DINPUT_openssl=no -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
    -DFEATURE_androiddeployqt=OFF -DFEATURE_windeployqt=OFF
  run qtbase-build cm --build "$b" --parallel "$JOBS"
  run qtbase-install cm --install "$b"
}

step_qtserialport() {
  local s=$WORK/qtserialport-src b=$WORK/build-qtserialport
  # Debian's source package where the archive has it; else the Qt project's own release source of the
  # same version, kept beside this script (qtserialport-everywhere-src-6.4.2.tar.xz, tag v6.4.2).
  if ! extract qt6-serialport "$s"; then
    local own="$OUT/qtserialport-everywhere-src-6.4.2.tar.xz"
    [ -f "$own" ] || { warn "qtserialport skipped: no source package and no $own"; return 2; }
    mkdir -p "$s" && tar -xJf "$own" -C "$s" --strip-components=1
  fi
  run qtserialport-configure cm -G Ninja -S "$s" -B "$b" \
    -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$MAPFLAGS" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  run qtserialport-build cm --build "$b" --parallel "$JOBS"
  run qtserialport-install cm --install "$b"
}

step_zlib() {   # Debian's prebuilt mingw zlib (libz-mingw-w64-dev), so that libcurl and consumers find it
  local sys=/usr/$TRIPLE
  mkdir -p "$PREFIX/include" "$PREFIX/lib" "$PREFIX/bin"
  cp -f "$sys/include/zlib.h" "$sys/include/zconf.h" "$PREFIX/include/"
  cp -f "$sys/lib/libz.dll.a" "$PREFIX/lib/"
  cp -f "$sys/lib/zlib1.dll" "$PREFIX/bin/"
}

step_curl() {
  local s=$WORK/curl-src b=$WORK/build-curl
  extract curl "$s"
  run curl-configure cm -G Ninja -S "$s" -B "$b" \
    -DCMAKE_TOOLCHAIN_FILE="$PREFIX/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$MAPFLAGS" \
    -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=ON \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.dll.a" \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DENABLE_MANUAL=OFF
  run curl-build cm --build "$b" --parallel "$JOBS"
  run curl-install cm --install "$b"
}

step_avrdude() {   # from the .orig tarball; serial programmers only (no libusb/ftdi/hid/elf/readline);
                   # avrdude.conf goes beside avrdude.exe (avrdude looks there)
  local s=$WORK/avrdude-src b=$WORK/build-avrdude st=$WORK/stage-avrdude
  extract avrdude "$s" orig
  run avrdude-configure cm -G Ninja -S "$s" -B "$b" \
    -DCMAKE_TOOLCHAIN_FILE="$PREFIX/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$MAPFLAGS" -DBUILD_DOC=OFF -DUSE_EXTERNAL_LIBS=OFF \
    -DHAVE_LIBELF=OFF -DHAVE_LIBUSB=OFF -DHAVE_LIBUSB_1_0=OFF -DHAVE_LIBUSB_WIN32=OFF \
    -DHAVE_LIBHID=OFF -DHAVE_LIBHIDAPI=OFF -DHAVE_LIBFTDI=OFF -DHAVE_LIBFTDI1=OFF -DHAVE_LIBREADLINE=OFF
  run avrdude-build cm --build "$b" --parallel "$JOBS"
  rm -rf "$st"; run avrdude-install env DESTDIR="$st" cmake --install "$b"
  install -m 0755 "$st$PREFIX/bin/avrdude.exe" "$PREFIX/bin/avrdude.exe"
  install -m 0644 "$st$PREFIX/etc/avrdude.conf" "$PREFIX/bin/avrdude.conf"
}

step_json() {   # header-only: Debian's nlohmann-json3-dev headers and CMake package config
  mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
  rm -rf "$PREFIX/include/nlohmann" "$PREFIX/share/cmake/nlohmann_json"
  cp -a /usr/include/nlohmann "$PREFIX/include/"
  cp -a /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
}

step_runtime() {
  local gcclib
  gcclib=$(dirname "$($TRIPLE-g++-posix -print-libgcc-file-name)")
  cp -f "$gcclib/libstdc++-6.dll" "$gcclib/libgcc_s_seh-1.dll" "/usr/$TRIPLE/lib/libwinpthread-1.dll" "$PREFIX/bin/"
}

step_package() {
  # Leave out what a consumer does not need: docs, and the host-side helper scripts
  # (curl-config, qt-cmake, the qmake wrapper), which name host paths; tools: none.
  rm -rf "$PREFIX/share/doc" "$PREFIX/share/man" "$PREFIX/doc" "$PREFIX/libexec"
  rm -f "$PREFIX/bin/curl-config" "$PREFIX/bin/"qt-* "$PREFIX/bin/"qmake* "$PREFIX/bin/"qtpaths* \
        "$PREFIX/bin/target_qt.conf" "$PREFIX/bin/syncqt.pl" "$PREFIX/bin/ensure_pro_file.cmake" \
        "$PREFIX/bin/android_emulator_launcher.sh"
  # No build-tree paths: qmake's .prl/.pri leftovers, and Qt's __FILE__ strings (Qt6Test,
  # Qt6Widgets) rewritten in place as -ffile-prefix-map would have made them (same length).
  find "$PREFIX/lib" -name '*.prl' -exec sed -i '/^QMAKE_PRL_BUILD_DIR/d' {} +
  sed -i "/^QMAKE_INCDIR_[A-Z]* = $(printf %s "$WORK" | sed 's|/|\\/|g')/s/ = .*/ =/" "$PREFIX"/mkspecs/modules/qt_ext_*.pri
  find "$PREFIX" \( -name '*.dll' -o -name '*.exe' \) -type f -print0 | xargs -0 grep -lZ -- "$WORK/" |
    xargs -0 -r perl -0777 -pi -e 'BEGIN { $o = shift @ARGV } while (s{\Q$o\E([^\0]*)\0}{$1 . ("\0" x (length($o) + 1))}e) {}' "$WORK/" || true
  sed -i "s|/usr/$TRIPLE/|$PREFIX/|g" "$PREFIX/mkspecs/qmodule.pri"   # qmake's zlib entry: the SDK's
  # Qt's own toolchain wrapper chain-loads toolchain.cmake relative to itself.
  sed -i 's|^set(__qt_initially_configured_toolchain_file ".*")|set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../toolchain.cmake")|' \
    "$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake"
  # pkg-config files relative to their own location.
  [ -d "$PREFIX/lib/pkgconfig" ] && find "$PREFIX/lib/pkgconfig" -name '*.pc' -exec sed -i \
      -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e "s|$PREFIX/|\${prefix}/|g" {} +
  find "$PREFIX" \( -name '*.dll' -o -name '*.exe' \) -type f -exec $TRIPLE-strip --strip-unneeded {} +
  if grep -rl -- "$WORK" "$PREFIX" >"$LOGS/leaked-paths.txt"; then
    warn "build paths left in: $(tr '\n' ' ' <"$LOGS/leaked-paths.txt")"; return 1
  fi
  local parent base
  parent=$(dirname "$PREFIX"); base=$(basename "$PREFIX")
  rm -f "$OUT/mingw-sdk.tar.xz"
  XZ_OPT="-9 -T$JOBS" "${NICE[@]}" tar -C "$parent" --sort=name --owner=0 --group=0 --numeric-owner \
      -cJf "$OUT/mingw-sdk.tar.xz" "$base"
  log "archive: $OUT/mingw-sdk.tar.xz $(du -h "$OUT/mingw-sdk.tar.xz" | cut -f1)"
}

ALL=(deps sources toolchain qtbase qtserialport zlib curl avrdude json runtime package)
STEPS=("$@"); [ ${#STEPS[@]} -gt 0 ] || STEPS=("${ALL[@]}")
for st in "${STEPS[@]}"; do
  if [ -e "$STAMPS/$st.done" ] && [ "$st" != package ]; then log "$st: done before, skipped"; continue; fi
  t0=$(date +%s)
  set +e; ( set -e; "step_$st" ); rc=$?; set -e
  t=$(( $(date +%s) - t0 ))
  if [ $rc -eq 0 ]; then touch "$STAMPS/$st.done"; echo "$st ${t}s" >>"$LOGS/times.txt"; log "$st: ok (${t}s)"
  elif [ $rc -eq 2 ]; then echo "$st skipped" >>"$LOGS/times.txt"
  else log "$st: failed (rc=$rc)"; exit $rc; fi
done
