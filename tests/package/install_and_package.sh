#!/bin/bash
# The install tree and the Debian package: what cmake --install puts in place
# passes the desktop's own validators, and the package, built by cpack from a
# build with Debian's flags, holds exactly that tree and the files only a
# Debian package has (which a plain install leaves out), runs, and passes
# lintian without an error or a warning.
# Usage: install_and_package.sh BUILD_DIR SOURCE_DIR
set -Eeuo pipefail
trap 'echo "FAIL: status $? from: $BASH_COMMAND (line $LINENO)" >&2' ERR

BUILD=${1:?usage: $0 BUILD_DIR SOURCE_DIR}
SOURCE=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
for tool in desktop-file-validate appstreamcli mandoc dpkg-deb dpkg-shlibdeps dpkg-buildflags \
    dpkg-parsechangelog lintian cpack ninja; do
    command -v "$tool" >/dev/null || { echo "FAIL: needs $tool" >&2; exit 1; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/scrollhex-package.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
die() { echo "FAIL: $*" >&2; exit 1; }

# What both hold, below the prefix /usr.
installed=(
    bin/scrollhex
    share/applications/scrollhex.desktop
    share/metainfo/org.example.scrollhex.metainfo.xml
    share/icons/hicolor/scalable/apps/scrollhex.svg
    share/icons/hicolor/16x16/apps/scrollhex.png
    share/icons/hicolor/64x64/apps/scrollhex.png
    share/man/man1/scrollhex.1.gz
    share/doc/scrollhex/copyright
)
# What only the package holds.
debian_only=(
    share/doc/scrollhex/changelog.Debian.gz
    share/lintian/overrides/scrollhex
)

echo "== cmake --install"
DESTDIR=$WORK/tree cmake --install "$BUILD" --prefix /usr >/dev/null
tree=$WORK/tree/usr
for file in "${installed[@]}"; do
    [[ -f $tree/$file ]] || die "not installed: $file"
done
desktop-file-validate "$tree/share/applications/scrollhex.desktop"
appstreamcli validate --no-net "$tree/share/metainfo/org.example.scrollhex.metainfo.xml"
# Warnings and errors fail; a style note does not (SEE ALSO names srec_cat,
# whose page is there only with srecord installed).
mandoc -T lint -W warning "$tree/share/man/man1/scrollhex.1.gz"
grep -qx 'Icon=scrollhex' "$tree/share/applications/scrollhex.desktop" || die "the desktop entry names no icon"
[[ ! -e $tree/lib ]] || die "installed more than one program: $(find "$tree/lib")"
for file in "${debian_only[@]}"; do
    [[ ! -e $tree/$file ]] || die "a plain install holds the Debian package's $file"
done

# A build folder of its own beside the tests' build, kept between runs so that
# a second run only builds what changed; the program alone, as the package
# holds nothing else, and a unity build, as the README's package command makes.
echo "== the program with dpkg-buildflags"
DEB_BUILD=$BUILD/deb
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
cmake -S "$SOURCE" -B "$DEB_BUILD" -G Ninja -DSCROLLHEX_DEBIAN_FLAGS=ON -DSCROLLHEX_TESTS=OFF \
    -DSCROLLHEX_BENCH=OFF -DCMAKE_UNITY_BUILD=ON ${launcher:+"-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher"} >"$WORK/build.log" 2>&1 &&
    cmake --build "$DEB_BUILD" --parallel 2 >>"$WORK/build.log" 2>&1 ||
    { cat "$WORK/build.log" >&2; die "the build with Debian's flags failed"; }
flags=$(ninja -C "$DEB_BUILD" -t commands scrollhex)
[[ $flags == *-D_FORTIFY_SOURCE=* && $flags == *-fstack-protector-strong* && $flags == *-Wl,-z,relro* ]] ||
    die "the build lacks the flags of dpkg-buildflags"

echo "== cpack -G DEB"
cpack -G DEB -B "$WORK/package" --config "$DEB_BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; die "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$DEB_BUILD/CPackConfig.cmake")
release=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$DEB_BUILD/CPackConfig.cmake")
deb=$WORK/package/scrollhex_${version}-${release}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || die "no $(basename "$deb"); cpack made: $(ls "$WORK/package")"

# Exactly the install tree and the package's own files: no file more, none less.
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort)
expected=$({ (cd "$tree" && find . ! -type d | sed 's|^\./||'); printf '%s\n' "${debian_only[@]}"; } | sort)
[[ $packaged == "$expected" ]] ||
    die "the package does not hold the install tree:"$'\n'"$(diff <(echo "$expected") <(echo "$packaged"))"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || die "Depends not from dpkg-shlibdeps: $depends"
[[ $(dpkg-deb -f "$deb" Suggests) == avrdude ]] || die "Suggests is not avrdude: $(dpkg-deb -f "$deb" Suggests)"
[[ $(dpkg-deb -f "$deb" Description) == *avrdude* ]] || die "the Description does not name avrdude"
dpkg-deb -x "$deb" "$WORK/extracted"
doc=$WORK/extracted/usr/share/doc/scrollhex
gzip -dc "$doc/changelog.Debian.gz" >"$WORK/changelog"
[[ $(dpkg-parsechangelog -l "$WORK/changelog" -S Version) == "$version-$release" ]] ||
    die "the changelog's top entry is not the package's version $version-$release"
[[ $(env -u DISPLAY "$WORK/extracted/usr/bin/scrollhex" --version) == "scrollhex $version" ]] ||
    die "the packaged program does not print its version"
# An export laid out in rows starts Qt's GUI offscreen, without a display.
[[ $(printf 'HI' | env -u DISPLAY "$WORK/extracted/usr/bin/scrollhex" --export - -) == ":03000000484931"* ]] ||
    die "the packaged program cannot export in rows"

# Lintian's information tags too, for the hardening checks that are no more
# than that; bindnow is not among Debian's default flags.
echo "== lintian"
status=0
report=$(lintian --display-info --fail-on none "$deb" 2>&1) || status=$?
echo "${report:-(no tags)}"
((status == 0)) || die "lintian failed with status $status"
[[ $'\n'$report != *$'\n'[EW]:* ]] || die "lintian reports errors or warnings"
[[ $report != *hardening-no-relro* && $report != *hardening-no-fortify-functions* && $report != *hardening-no-pie* ]] ||
    die "lintian finds Debian's hardening flags missing"
echo "== passed: $(basename "$deb"), Depends: $depends"
