#!/usr/bin/env bash
# Builds the Debian package qtr4-updater_VERSION_ARCH.deb from a Release build (build-package/,
# or $PACKAGE_BUILD_DIR) and checks it with lintian. Its dependencies are what dpkg-shlibdeps
# finds the program linked against, plus the font it draws its texts with.
# Usage: package-deb.sh [OUTPUT_DIR]   (default: the build directory). Prints the package's path
# last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$root/build-package}
mkdir -p "${1:-$build}"
out=$(cd "${1:-$build}" && pwd)
linux="$root/packaging/linux"

"$root/scripts/install-deps.sh"
. "$root/scripts/lib/packages.sh"
install_packages dpkg-dev lintian desktop-file-utils man-db

version=$(dpkg-parsechangelog -l "$linux/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb="$out/qtr4-updater_${version}_${arch}.deb"

# Debian's hardening flags, as a package built by Debian's tools gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
for flags in CFLAGS CXXFLAGS CPPFLAGS LDFLAGS; do
  export "$flags=$(dpkg-buildflags --get "$flags")"
done
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQTR_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target qtr4_updater qtr4_cli

stage="$build/deb-root"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --strip >/dev/null
# As Debian's own packaging strips: no compiler version notes in the program.
strip --remove-section=.comment "$stage/usr/lib/qtr4-updater/qtr4-updater" \
  "$stage/usr/lib/qtr4-updater/qtr4-cli"
docs="$stage/usr/share/doc/qtr4-updater"
gzip -9n "$stage/usr/share/man/man1/qtr4-updater.1" "$stage/usr/share/man/man1/qtr4-cli.1"
gzip -9nc "$linux/changelog" >"$docs/changelog.gz"
desktop-file-validate "$stage/usr/share/applications/qtr4-updater.desktop"
# lintian only warns when man warns about a page: a page that man warns about is not shipped.
for page in qtr4-updater.1 qtr4-cli.1; do
  warnings=$(man --warnings -l "$linux/$page" 2>&1 >/dev/null) || warnings+=" (man failed)"
  [ -z "$warnings" ] || { echo "package-deb: man warns about $page: $warnings" >&2; exit 1; }
done

# dpkg-shlibdeps reads the package names from a debian/control of its own.
shlibs=$(mktemp -d)
trap 'rm -rf "$shlibs"' EXIT
mkdir "$shlibs/debian"
printf 'Source: qtr4-updater\n\nPackage: qtr4-updater\nArchitecture: any\n' >"$shlibs/debian/control"
linked=$(cd "$shlibs" && dpkg-shlibdeps -O "$stage/usr/lib/qtr4-updater/qtr4-updater" \
  "$stage/usr/lib/qtr4-updater/qtr4-cli" |
  sed -n 's/^shlibs:Depends=//p')
# JUCE opens its X11 libraries at run time (dlopen) and cannot make a window without them (the
# program crashed on a machine that lacked them); no ELF dependency shows them, so their packages
# are looked up from the sonames JUCE asks for, with its default X11 options.
loaded=""
libraries=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in libX11.so.6 libXext.so.6 libXcursor.so.1 libXinerama.so.1 libXrandr.so.2; do
  [ -e "$libraries/$soname" ] || { echo "package-deb: $libraries/$soname is missing" >&2; exit 1; }
  loaded+=", $(dpkg-query -S "$(readlink -f "$libraries/$soname")" | cut -d: -f1)"
done
# JUCE draws its texts with FreeType from the fonts that /etc/fonts/fonts.conf lists: a font and
# that file are needed at run time, which no linked library tells.
depends="$linked$loaded, fontconfig-config, fonts-dejavu-core | fonts-liberation2 | fonts-freefont-ttf"

chmod -R u=rwX,go=rX "$stage"
mkdir "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
  -e "s/@DEPENDS@/$depends/" "$linux/control.in" >"$stage/DEBIAN/control"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "== lintian"
lintian --display-info --fail-on error "$deb" || { echo "lintian found errors" >&2; exit 1; }
echo "== $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, installed $installed_size KiB"
echo "Depends: $depends"
echo "$deb"
