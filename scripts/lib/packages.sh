# shellcheck shell=bash
# Debian packages for the scripts that set a machine up: source this file.

# as_root COMMAND [ARGUMENTS...]: runs the command as root, through sudo when not root
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# refresh_package_lists: apt-get update, quietly
refresh_package_lists() {
  as_root apt-get update -qq
}

# install_packages PACKAGE...: installs those of the packages that are not installed yet, without
# their recommendations (so every package a script needs must be named)
install_packages() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  refresh_package_lists
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}
