#!/bin/sh
# scripts/deps.sh against stand-ins for dpkg and apt-get: which packages each set asks for on a
# machine that lacks some. Usage: deps_test.sh <path of deps.sh> <scratch folder>
set -eu
deps=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"
# dpkg -s PACKAGE: installed when PACKAGE is in $INSTALLED.
cat > "$work/bin/dpkg" <<'STUB'
#!/bin/sh
case " $INSTALLED " in *" $2 "*) exit 0 ;; esac
exit 1
STUB
# apt-get: records its arguments, one call a line.
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >> "$APT_LOG"
STUB
cat > "$work/bin/id" <<'STUB'
#!/bin/sh
echo 0
STUB
chmod +x "$work/bin/dpkg" "$work/bin/apt-get" "$work/bin/id"

build="cmake g++ make ninja-build libgsl-dev xtensor-dev xtl-dev"
tests="libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev"
failures=0

# check NAME INSTALLED GNUPLOT DISPLAY WAYLAND_DISPLAY EXPECTED-INSTALL SETS...
# GNUPLOT: yes when a gnuplot is on PATH; EXPECTED-INSTALL: the packages of `apt-get install`,
# empty when apt-get must not be called at all.
check() {
  name=$1 installed=$2 gnuplot=$3 display=$4 wayland=$5 expected=$6
  shift 6
  rm -f "$work/apt.log" "$work/bin/gnuplot"
  if [ "$gnuplot" = yes ]; then
    printf '#!/bin/sh\n' > "$work/bin/gnuplot"
    chmod +x "$work/bin/gnuplot"
  fi
  env -i PATH="$work/bin" INSTALLED="$installed" APT_LOG="$work/apt.log" \
    ${display:+DISPLAY=$display} ${wayland:+WAYLAND_DISPLAY=$wayland} \
    /bin/sh "$deps" "$@" > "$work/out.txt" 2>&1 || { echo "FAIL $name: status $?"; failures=$((failures + 1)); return; }
  if [ -z "$expected" ]; then
    if [ -e "$work/apt.log" ]; then
      echo "FAIL $name: apt-get called: $(cat "$work/apt.log")"
      failures=$((failures + 1))
    fi
    return
  fi
  want="update -q
install -y -q --no-install-recommends $expected"
  got=$(cat "$work/apt.log" 2>/dev/null || true)
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: expected apt-get calls:"
    echo "$want"
    echo "got:"
    echo "$got"
    failures=$((failures + 1))
  fi
}

everything="$build $tests g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix googletest wine64"
# `make run`: the build packages only, never the tests', the cross tools or gnuplot.
check "run, ready for the build" "$build" no "" "" "" run
check "run, bare machine" "" no ":0" "" "$(echo $build)" run
check "run, only the compiler missing" "$(echo "$build" | sed 's/g++ //')" no "" "" "g++" run
# `make test` sets: gnuplot-qt where a display is, gnuplot-nox elsewhere, none when one is there.
check "test, display" "$build $tests" no ":0" "" "gnuplot-qt" test
check "test, wayland" "$build $tests" no "" "wayland-0" "gnuplot-qt" test
check "test, no display" "$build $tests" no "" "" "gnuplot-nox" test
check "test, gnuplot present" "$build $tests" yes ":0" "" "" test
check "test and cross, cross missing" "$build $tests" yes "" "" \
  "g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix googletest wine64" test cross
check "no set given: everything, ready" "$everything" yes "" "" ""
if env -i PATH="$work/bin" /bin/sh "$deps" everything > /dev/null 2>&1; then
  echo "FAIL an unknown set is accepted"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
