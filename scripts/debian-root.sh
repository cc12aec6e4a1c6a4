#!/bin/sh
# A Debian 13 (trixie) system in a folder, made once with debootstrap from the
# Debian archive this machine's apt already uses, holding the packages a
# caller asks for, and a way to run a command inside it as its real root.
#
#   scripts/debian-root.sh [OPTIONS] make     make the root unless cached; prints its path
#   scripts/debian-root.sh [OPTIONS] path     print where the root is (or will be)
#   scripts/debian-root.sh [OPTIONS] run COMMAND [ARG...]
#                                             run COMMAND inside the made root
# Options:
#   --packages "P1 P2..."  the packages installed into the root (apt-get install)
#   --bind DIR             (run) DIR of this machine seen at the same path inside
#   --net                  (run) a private network namespace: only a loopback
#                          interface, so servers started inside take no port of
#                          this machine's
#   --writable             (run) the root itself writable (read-only by default)
#   --scratch              (run) the root writable, its changes kept in memory
#                          and thrown away at the end (an overlay)
#   --changes DIR          (run) the root writable, its changes kept in DIR (the
#                          upper layer of an overlay; a later run with the same
#                          DIR sees them again)
#
# The root goes into a cache folder outside the checkout, named by a hash of
# everything that decides its content (the release, the packages, the recipe
# below). It is built in a temporary folder and renamed into place once
# complete, so a build that was stopped half-way is never used; a lock makes a
# second run wait for the first instead of building it twice.
#
# `run` enters the root as bubblewrap or systemd-nspawn do, not with chroot: a
# private mount namespace whose root becomes the folder (pivot_root), with
# /proc, /dev and /sys of this machine and a private /tmp. The kernel refuses
# user namespaces to a chrooted process; inside this root they work.
#
# Root rights are needed (debootstrap, mount namespaces). NV_DEBIAN_ROOT_CACHE
# overrides the cache folder (default /var/cache/norvale-debian-root).
set -eu
NV_TOP=$(cd "$(dirname "$0")" && until [ -f scripts/lib/norvale.sh ] || [ "$PWD" = / ]; do cd ..; done && pwd)
# shellcheck source=scripts/lib/norvale.sh
. "$NV_TOP/scripts/lib/norvale.sh"
here=$NV_TOP/scripts
cache=${NV_DEBIAN_ROOT_CACHE:-/var/cache/norvale-debian-root}
release=trixie
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

packages="" binds="" net=no writable=no changes=""
while [ $# -gt 0 ]; do
  case "$1" in
    --packages) packages=$2; shift 2 ;;
    --bind) binds="$binds $(cd "$2" && pwd)"; shift 2 ;;
    --net) net=yes; shift ;;
    --writable) writable=yes; shift ;;
    --scratch) writable=scratch; shift ;;
    --changes) writable=scratch; mkdir -p "$2"; changes=$(cd "$2" && pwd); shift 2 ;;
    *) break ;;
  esac
done
action=${1:-}
[ $# -gt 0 ] && shift

# What decides the root's content, hashed into its name. Raise the recipe's
# number when the way the root is made changes.
recipe="recipe 1; debootstrap --variant=minbase $release; $release $release-updates $release-security main"
# shellcheck disable=SC2086 # the package names, one word each
sorted=$(printf '%s\n' $packages | sort -u | tr '\n' ' ')
hash=$(printf '%s\n' "$recipe" "$sorted" "$(dpkg --print-architecture)" | sha256sum | cut -c1-12)
root="$cache/$release-$hash"

die() { echo "debian-root: $*" >&2; exit 1; }
need_root() { [ "$(id -u)" -eq 0 ] || die "$1 needs root rights"; }

# enter ROOT WRITABLE COMMAND...: COMMAND as the process tree's whole file
# system; the mounts vanish with the namespace when COMMAND ends.
enter() {
  target=$1 rw=$2; shift 2
  set -- "$target" "$rw" "$binds" "$net" "$PWD" "$changes" "$@"
  netns=""
  [ "$net" = yes ] && netns=--net
  # shellcheck disable=SC2016
  exec unshare --mount --propagation private $netns -- sh -euc '
    root=$1 rw=$2 binds=$3 net=$4 cwd=$5 scratch=$6; shift 6
    if [ "$rw" = scratch ]; then
      # The cached root as the lower layer of an overlay whose upper layer is
      # a tmpfs or the given folder; the overlay is mounted over the folder
      # itself, in this namespace only.
      if [ -z "$scratch" ]; then
        scratch=$(mktemp -d)
        mount -t tmpfs tmpfs "$scratch"
      fi
      mkdir -p "$scratch/upper" "$scratch/work"
      mount -t overlay overlay -o "lowerdir=$root,upperdir=$scratch/upper,workdir=$scratch/work" "$root"
    else
      mount --bind "$root" "$root"
    fi
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    for dir in $binds; do
      mkdir -p "$root$dir"
      mount --bind "$dir" "$root$dir"
    done
    mount --bind /proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    [ "$rw" != no ] || mount -o remount,bind,ro "$root"
    cd "$root"
    pivot_root . .oldroot
    cd /
    umount -l /.oldroot
    # The folder of the caller when it is seen inside (a bound one), else /.
    cd "$cwd" 2>/dev/null || cd /
    # The loopback interface of a new network namespace starts down.
    if [ "$net" = yes ]; then
      command -v ip >/dev/null || { echo "debian-root: --net needs iproute2 in the root" >&2; exit 1; }
      ip link set lo up
    fi
    exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI=$CI} "$@"
  ' debian-root "$@"
}

# The Debian archives this machine uses, from its own apt sources: the
# archive of its release's suite, and the security archive if it has one.
archive_of() {
  "$here/apt-sources.sh" /etc/apt | awk -v suite="$1" '
    /^URIs:/ { uri = $2 } /^Suites:/ && $2 == suite { print uri; exit }'
}

build() {
  need_root "making a Debian root"
  command -v debootstrap >/dev/null || die "debootstrap is not installed (scripts/packages.txt)"
  . /etc/os-release
  archive=$(archive_of "$VERSION_CODENAME")
  [ -n "$archive" ] || die "no Debian archive for $VERSION_CODENAME in this machine's apt sources"
  security=$(archive_of "$VERSION_CODENAME-security")

  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  if ! flock -n 9; then
    echo "debian-root: another run is making a root; waiting for it" >&2
    flock 9
  fi
  [ -f "$root/.complete" ] && return 0
  # What a build killed outright left behind: no other build runs now.
  rm -rf "$cache"/build-*

  phase_clock debian-root
  work=$(mktemp -d "$cache/build-$hash.XXXXXX")
  at_exit 'rm -rf "$work"'
  new=$work/root

  phase "debootstrap --variant=minbase $release (about a minute); cache: $root"
  debootstrap --variant=minbase --keyring="$keyring" "$release" "$new" "$archive" \
    >"$work/debootstrap.log" 2>&1 || { tail -n 40 "$work/debootstrap.log" >&2; exit 1; }

  rm -f "$new/etc/apt/sources.list"
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: %s\n' \
      "$archive" "$release" "$release" "$keyring"
    [ -z "$security" ] ||
      printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\nSigned-By: %s\n' \
        "$security" "$release" "$keyring"
  } >"$new/etc/apt/sources.list.d/debian.sources"
  # minbase has no /etc/hosts, without which a Firebird server cannot resolve localhost.
  printf '127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n' >"$new/etc/hosts"
  cp /etc/resolv.conf "$new/etc/resolv.conf"
  # No init system runs in the root: no package starts a service while installing.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  mkdir -p "$new/.oldroot"

  if [ -n "$sorted" ]; then
    phase "installing: $sorted"
    # shellcheck disable=SC2086
    (binds="" enter "$new" yes sh -c 'export DEBIAN_FRONTEND=noninteractive &&
      apt-get update -q && apt-get install -y -q --no-install-recommends "$@" && apt-get clean' \
      install $sorted) >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
  fi

  printf '%s\npackages: %s\n' "$recipe" "$sorted" >"$new/.complete"
  rm -rf "$root"
  mv "$new" "$root"
  phase "done: $root ($(du -sh "$root" | cut -f1))"
}

case "$action" in
  path) echo "$root" ;;
  make) [ -f "$root/.complete" ] || build; echo "$root" ;;
  run)
    [ $# -gt 0 ] || die "run: no command"
    need_root "entering a Debian root"
    [ -f "$root/.complete" ] || die "no root holding [$sorted] at $root: make it first ($0 --packages \"$packages\" make)"
    enter "$root" "$writable" "$@" ;;
  *) echo "usage: scripts/debian-root.sh [--packages LIST] [--bind DIR]... [--net] [--writable|--scratch|--changes DIR] make|path|run COMMAND..." >&2
     exit 2 ;;
esac
