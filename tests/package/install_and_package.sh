#!/bin/bash
# The install tree and the Debian package: what cmake --install puts in place
# passes the desktop's own validators, and the package built by cpack holds it
# all and runs.
# Usage: install_and_package.sh BUILD_DIR
set -Eeuo pipefail
trap 'echo "FAIL: status $? from: $BASH_COMMAND (line $LINENO)" >&2' ERR

BUILD=${1:?usage: $0 BUILD_DIR}
for tool in desktop-file-validate appstreamcli mandoc dpkg-deb dpkg-shlibdeps cpack; do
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
    share/man/man1/scrollhex.1
)

echo "== cmake --install"
DESTDIR=$WORK/tree cmake --install "$BUILD" --prefix /usr >/dev/null
tree=$WORK/tree/usr
for file in "${installed[@]}"; do
    [[ -f $tree/$file ]] || die "not installed: $file"
done
desktop-file-validate "$tree/share/applications/scrollhex.desktop"
appstreamcli validate --no-net "$tree/share/metainfo/org.example.scrollhex.metainfo.xml"
mandoc -T lint "$tree/share/man/man1/scrollhex.1"
grep -qx 'Icon=scrollhex' "$tree/share/applications/scrollhex.desktop" || die "the desktop entry names no icon"
[[ ! -e $tree/lib ]] || die "installed more than one program: $(find "$tree/lib")"

echo "== cpack -G DEB"
cpack -G DEB -B "$WORK/package" --config "$BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; die "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
deb=$WORK/package/scrollhex_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || die "no $(basename "$deb"); cpack made: $(ls "$WORK/package")"
listing=$(dpkg-deb -c "$deb")
for file in "${installed[@]}"; do
    grep -q " \./usr/$file\$" <<<"$listing" || die "the package lacks /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || die "Depends not from dpkg-shlibdeps: $depends"
dpkg-deb -x "$deb" "$WORK/extracted"
[[ $(env -u DISPLAY "$WORK/extracted/usr/bin/scrollhex" --version) == "scrollhex $version" ]] ||
    die "the packaged program does not print its version"
# An export laid out in rows starts Qt's GUI offscreen, without a display.
[[ $(printf 'HI' | env -u DISPLAY "$WORK/extracted/usr/bin/scrollhex" --export - -) == ":03000000484931"* ]] ||
    die "the packaged program cannot export in rows"
echo "== passed: $(basename "$deb"), Depends: $depends"
