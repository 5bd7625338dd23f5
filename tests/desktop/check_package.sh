#!/bin/sh
# Usage: check_package.sh BUILD_DIR VERSION APP_ID
# Makes the Debian package of a build tree into a temporary folder, reads its control fields,
# lets lintian judge it (any error fails), unpacks it and runs the unpacked program.
set -eu
build=$1
version=$2
id=$3

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed, so the package is not checked (scripts/setup.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
. "$(dirname "$0")/own_home.sh"
own_home "$work"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
deb="$work/package/oszibel_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
    echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$work/package")"
    exit 1
fi

# The control fields. The run-time packages are computed from the binary.
field() { dpkg-deb --field "$deb" "$1"; }
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libasound2 libc6 libdeflate0 \
    qt6-translations-l10n; do
    printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" \
        || fail "Depends does not name $package: $depends"
done
# FFmpeg's libraries carry their ABI version in the package's name (libavcodec59 on Debian 12).
for library in libavcodec libavformat libavutil libswscale libswresample; do
    printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$library[0-9][0-9]*\( \|$\)" \
        || fail "Depends does not name $library: $depends"
done
[ "$(field Package)" = oszibel ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Section)" = science ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Description | sed -n 2p | grep -q . || fail "no long description"

# What it holds, under /usr.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/bin/oszibel "./usr/share/applications/$id.desktop" \
    ./usr/share/man/man1/oszibel.1.gz ./usr/share/doc/oszibel/copyright; do
    printf '%s\n' "$contents" | grep -qx -- "$file" || fail "the package does not hold $file"
done

if command -v lintian >/dev/null 2>&1; then
    lintian "$deb" >"$work/lintian.log" 2>&1 || true
    if grep -q '^E:' "$work/lintian.log"; then
        fail "lintian found errors:"
        cat "$work/lintian.log"
    elif [ -s "$work/lintian.log" ]; then
        echo "lintian (warnings and notes, not failures):"
        cat "$work/lintian.log"
    fi
else
    echo "SKIP: lintian is not installed, so the package is not judged by it"
    lintian_skipped=1
fi

# The unpacked program runs from where the package puts it.
dpkg -x "$deb" "$work/root"
program="$work/root/usr/bin/oszibel"
output=$("$program" --version) || fail "--version failed"
[ "$output" = "Oszibel 3.7.0.0" ] || fail "--version printed: $output"
printf 'Lissajou\r\n800\r\n1\r\n120\r\n80\r\n3\r\n2\r\n0,5\r\n0\r\n1\r\n1\r\n1\r\nclBlack\r\n\r\n\r\n\r\nfalse\r\nfalse\r\n' \
    >"$work/werte.osz"
if ! (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$program" render werte.osz --picture bild.png --size 200x150); then
    fail "the unpacked program did not render"
elif ! file -b "$work/bild.png" | grep -q '^PNG image data, 200 x 150'; then
    fail "the unpacked program rendered: $(file -b "$work/bild.png")"
fi
# Films are encoded by the FFmpeg libraries the package depends on, no program is run.
if ! (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH=/nonexistent \
    "$program" render werte.osz --video film.mp4 --size 200x150 --seconds 1); then
    fail "the unpacked program did not render a film"
elif ! file -b "$work/film.mp4" | grep -qi 'MP4'; then
    fail "the unpacked program's film is: $(file -b "$work/film.mp4")"
fi

[ "$failures" -eq 0 ] || exit 1
[ -z "${lintian_skipped:-}" ] || exit 77
echo "The package $(basename "$deb") is complete and its program runs."
