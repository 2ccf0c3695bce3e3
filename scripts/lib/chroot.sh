# Helpers for running commands in a Debian root made by scripts/debian/debian-root.sh: source this file.

# chroot_mount DIR: binds the machine's /proc, /sys and /dev (with /dev/pts) into DIR
chroot_mount() {
  local dir
  for dir in proc sys dev dev/pts; do
    mkdir -p "$1/$dir"
    mount --bind "/$dir" "$1/$dir"
  done
}

# chroot_unmount DIR: undoes chroot_mount; safe to call when nothing is mounted
chroot_unmount() {
  local dir
  for dir in dev/pts dev sys proc; do
    if mountpoint -q "$1/$dir"; then
      umount "$1/$dir" || umount -l "$1/$dir"
    fi
  done
}

# chroot_remove DIR: unmounts and deletes the root, never following a mount out of it
chroot_remove() {
  chroot_unmount "$1"
  rm -rf --one-file-system "$1"
}

# chroot_run DIR COMMAND: runs the shell command as root in DIR with a login's clean environment
chroot_run() {
  chroot "$1" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "$2"
}
