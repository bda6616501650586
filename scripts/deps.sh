#!/bin/sh
# Installs the Debian packages the build and the tests need, only those that are missing:
# a ready machine never touches the network.
set -eu
packages="cmake g++ make libgsl-dev xtensor-dev xtl-dev libgtest-dev libgmock-dev libbenchmark-dev
  g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64 wine64"
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
# gnuplot-nox and gnuplot-qt conflict: any gnuplot already present will do.
command -v gnuplot >/dev/null 2>&1 || missing="$missing gnuplot-nox"
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
