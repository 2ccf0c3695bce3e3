#!/bin/busybox sh
# The VM's first process: mounts the host's root read-only with a writable layer on top, the
# unpacked kernel's modules and the results share, then hands over to the guest runner.
# Any failure powers the VM off: a shell on the serial console would hang the test instead.
/bin/busybox --install -s /bin
export PATH=/bin

fail() {
  echo "vm-init: $*"
  poweroff -f
}

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

for module in $(cat /modules/order); do
  insmod "/modules/$module" || fail "cannot load $module"
done

arg() { sed -n "s/.*qtr\.$1=\([^ ]*\).*/\1/p" /proc/cmdline; }
kernel_dir=$(arg kernel)
results=$(arg results)
runner=$(arg runner)
project=$(arg project)

mkdir -p /lower /rw /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose hostroot /lower \
  || fail "cannot mount the host root"
mount -t tmpfs -o size=1g tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work /newroot \
  || fail "cannot mount the overlay"
mount --move /dev /newroot/dev || fail "cannot move /dev"
for dir in tmp run var/tmp dev/shm; do
  mkdir -p "/newroot/$dir"
done
mount --move /proc /newroot/proc
mount --move /sys /newroot/sys
for dir in tmp run var/tmp dev/shm; do
  mount -t tmpfs tmpfs "/newroot/$dir" || fail "cannot mount tmpfs on /$dir"
done
chmod 1777 /newroot/tmp /newroot/var/tmp /newroot/dev/shm
# A project kept below one of those directories (a clone in /tmp) would be hidden by them.
if [ ! -e "/newroot$project" ]; then
  mkdir -p "/newroot$project"
  mount --bind "/lower$project" "/newroot$project" || fail "cannot bind the project"
fi
mkdir -p /newroot/lib/modules
mount --bind "/lower$kernel_dir/lib/modules" /newroot/lib/modules || fail "cannot bind the modules"
mkdir -p "/newroot$results"
mount -t 9p -o trans=virtio,version=9p2000.L,rw,msize=512000 results "/newroot$results" \
  || fail "cannot mount the results share"

exec switch_root /newroot /bin/bash "$runner" "$results"
