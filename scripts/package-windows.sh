#!/usr/bin/env bash
# Builds, from the Windows Release build (build-windows/, or $WINDOWS_BUILD_DIR), the installer
# NAME-VERSION-setup.exe (NSIS) and NAME-VERSION.zip of the same files, into the build's
# package/ folder (or $WINDOWS_PACKAGE_DIR). The build is brought up to date through
# scripts/build-windows.sh first (nothing is rebuilt when it is); QTR_SKIP_WINDOWS_BUILD=1 skips
# that and packages the build as it stands. Prints the installer's and the zip's paths last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
out=${WINDOWS_PACKAGE_DIR:-$build/package}
. "$root/packaging/windows/product.sh"

# The build installs what is missing, NSIS and zip included; without it that is done here.
if [ "${QTR_SKIP_WINDOWS_BUILD:-0}" = 1 ]; then
  "$root/scripts/windows/install-deps.sh"
else
  "$root/scripts/build-windows.sh"
fi

load_product_names "$build"
version=$product_version
app="$build/app"
mkdir -p "$out"
out=$(cd "$out" && pwd)
stem="$product_file_stem-$version"
stage="$out/$stem"
installer="$out/$stem-setup.exe"
zip_file="$out/$stem.zip"

# The staged folder is what both packages hold: the two programs stripped of their symbols, the images
# the program checks (each verified here, so that a wrong one is never shipped) and the licence
# with Windows line ends.
rm -rf "$stage" "$installer" "$zip_file"
mkdir -p "$stage/Resources"
for file in "$program_file" "$cli_program_file"; do
  x86_64-w64-mingw32-strip -o "$stage/$file" "$app/$file"
done
sed 's/$/\r/' "$root/LICENSE" >"$stage/$licence_file"

images=$(shipped_images "$root" "$out")
images_nsh="$out/images.nsh"
install_lines="" remove_lines=""
while read -r image digest; do
  cp "$app/Resources/$image" "$stage/Resources/$image"
  actual=$(md5sum "$stage/Resources/$image" | cut -d' ' -f1)
  if [ "$actual" != "$digest" ]; then
    echo "package-windows: $app/Resources/$image has MD5 $actual, the program expects $digest" >&2
    exit 1
  fi
  install_lines+="  File \"$stage/Resources/$image\""$'\n'
  remove_lines+="  Delete \"\$INSTDIR\\Resources\\$image\""$'\n'
done <<<"$images"
printf '!macro InstallImages\n%s!macroend\n!macro RemoveImages\n%s!macroend\n' \
  "$install_lines" "$remove_lines" >"$images_nsh"

files_kb=$(find "$stage" -type f -printf '%s\n' | size_kib)
version_quad=$version
while [ "$(tr -cd . <<<"$version_quad" | wc -c)" -lt 3 ]; do version_quad+=.0; done

makensis -V2 -NOCD \
  "-DPRODUCT_NAME=$product_name" "-DPUBLISHER=$product_publisher" "-DVERSION=$version" \
  "-DVERSION_QUAD=$version_quad" "-DUNINSTALL_KEY=$uninstall_key" "-DSTAGE=$stage" \
  "-DPROGRAM=$program_file" "-DCLI_PROGRAM=$cli_program_file" "-DLICENCE=$licence_file" "-DUNINSTALLER=$uninstaller_file" \
  "-DIMAGES_NSH=$images_nsh" "-DFILES_KB=$files_kb" \
  "-DICON=$root/packaging/windows/qtr4-updater.ico" "-DOUT_FILE=$installer" \
  "$root/packaging/windows/installer.nsi"

# The zip holds the one folder, as it would be copied anywhere and run from there.
(cd "$out" && zip -q -r -X "$zip_file" "$stem")

echo "$installer"
echo "$zip_file"
