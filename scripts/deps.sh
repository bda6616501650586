#!/bin/sh
# Installs the Debian packages that what is asked for needs, only those that are missing: a ready
# machine never touches the network.
#   scripts/deps.sh run     the build of the libraries and programs (what `make run` needs)
#   scripts/deps.sh test    that, the tests and benchmarks, and gnuplot for the figure tests
#   scripts/deps.sh cross   that, and the cross compilers and emulators of `make cross`
# Several may be given; none means all three.
set -eu
build_packages="cmake g++ make ninja-build libgsl-dev xtensor-dev xtl-dev"
test_packages="libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev"
cross_packages="g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix googletest wine64"
[ $# -gt 0 ] || set -- test cross
wanted="$build_packages"
want_gnuplot=""
for group in "$@"; do
  case "$group" in
    run) ;;
    test) wanted="$wanted $test_packages"; want_gnuplot=1 ;;
    cross) wanted="$wanted $cross_packages" ;;
    *) echo "deps.sh: unknown set '$group' (run, test or cross)" >&2; exit 2 ;;
  esac
done
missing=""
for p in $wanted; do
  case " $missing " in *" $p "*) continue ;; esac
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
# gnuplot-nox and gnuplot-qt conflict: any gnuplot already present will do. Where a display is
# there, gnuplot-qt, so that the programs that only show their figure open a window.
if [ -n "$want_gnuplot" ] && ! command -v gnuplot >/dev/null 2>&1; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    missing="$missing gnuplot-qt"
  else
    missing="$missing gnuplot-nox"
  fi
fi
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
