#!/bin/sh
# Installs the Debian packages the build and the tests need, only those that are missing:
# a ready machine never touches the network.
set -eu
packages="cmake g++ make libgsl-dev xtensor-dev xtl-dev libgtest-dev libgmock-dev libbenchmark-dev"
cross_packages="g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix googletest wine64"
missing=""
for p in $packages $cross_packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
# gnuplot-nox and gnuplot-qt conflict: any gnuplot already present will do.
command -v gnuplot >/dev/null 2>&1 || missing="$missing gnuplot-nox"
[ -z "$missing" ] && exit 0
if ! command -v apt-get >/dev/null 2>&1; then
  # Without apt only the cross tools may be absent: `make cross` then says it skips them.
  for p in $missing; do
    case " $cross_packages " in
      *" $p "*) ;;
      *) echo "Missing$missing, and no apt-get to install them." >&2; exit 1 ;;
    esac
  done
  exit 0
fi
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
