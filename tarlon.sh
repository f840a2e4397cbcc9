#!/usr/bin/env bash
# Set-up, build, run and test in one place. Each command first installs what
# a fresh Debian 12 machine lacks, then configures and builds.
#
#   ./tarlon.sh run     build and start Tarlon with the emulated PLC and the
#                       demo program
#   ./tarlon.sh quorl   build and start Quorl32, the front end of the
#                       emulated PLC, beside a running Tarlon
#   ./tarlon.sh tessik [PROJECT]   build and start Tessik, the hardware
#                       configuration, on a new station or a project
#   ./tarlon.sh test    build and run every test (the CI job)
#   ./tarlon.sh build   only build
#   ./tarlon.sh fuzz TARGET [SECONDS]   build the libFuzzer targets with clang
#                       and run one of them on its corpus
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

# ccache is not among them: a fresh machine has no cache to hit, and the
# build uses a developer's ccache when it is there.
packages=(g++ cmake ninja-build git pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
  libbenchmark-dev libssl-dev clang libclang-rt-14-dev lld python3 python3-dbfread poppler-utils zip unzip socat iproute2
  qt6-translations-l10n xvfb openbox)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  # sudo drops the caller's environment, so the front end is set on its far side.
  local root=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Installing the packages above needs root: run this as root once, or install sudo and give $(id -un) sudo rights." >&2
      exit 1
    fi
    root=(sudo "${root[@]}")
  fi
  "${root[@]}" apt-get update -qq
  "${root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

configure() { # dir, extra cmake args...
  local dir=$1
  shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}

configure_and_build() { # dir, extra cmake args...
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

run_tests() { # dir
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600
  # Each program ran as one test (or a few shards): say how many cases
  # passed and how many skipped. A case skips by design where its skip says
  # so ("by design: ", the part of a test that runs in a second process);
  # any other skip (a tool or a right the machine lacks) is named with its
  # reason.
  awk '
    /^\[  PASSED  \] [0-9]+ test/ { passed += $4 }
    /^\[ RUN      \] / { name = $4 }
    /: Skipped$/ { getline why; reason[name] = why }
    /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
      skipped++
      if (reason[$4] ~ /^by design: /) designed++
      else others = others (others == "" ? "" : "; ") $4 " (" reason[$4] ")"
    }
    END {
      line = "test cases passed: " (passed + 0) ", skipped: " (skipped + 0) " (" (designed + 0) " by design)"
      if (others != "") line = line ", not by design: " others
      print line
    }' "$1/Testing/Temporary/LastTest.log"
}

cmd=${1:-test}
case "$cmd" in
  build)
    install_missing
    configure_and_build build
    ;;
  test)
    install_missing
    # One test per program (see TARLON_TEST_CASES): a process per case would
    # spend much of the run starting processes.
    configure_and_build build -DTARLON_TEST_CASES=OFF
    run_tests build
    # The core libraries and their tests once more under AddressSanitizer and
    # UndefinedBehaviorSanitizer; the application and its windows are left out.
    configure_and_build build-asan -DTARLON_SANITIZE=ON -DTARLON_GUI=OFF -DTARLON_BENCHMARKS=OFF -DTARLON_CORE_ONLY=ON -DTARLON_TEST_CASES=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
    ;;
  run)
    install_missing
    # The programs and their resources only: the tests are left for
    # "./tarlon.sh test", which makes the first run half as long.
    configure build
    cmake --build build -j "$jobs" --target src/all resources/all
    exec "$top/scripts/run-tarlon.sh" "$top/build" "${@:2}"
    ;;
  quorl)
    install_missing
    configure_and_build build
    exec "$top/scripts/run-quorl32.sh" "$top/build" "${@:2}"
    ;;
  tessik)
    install_missing
    configure build
    cmake --build build -j "$jobs" --target src/all resources/all
    exec "$top/scripts/run-tessik.sh" "$top/build" "${@:2}"
    ;;
  fuzz)
    install_missing
    target=${2:?which fuzz target}
    seconds=${3:-60}
    CC=clang CXX=clang++ configure_and_build build-fuzz -DTARLON_FUZZ=ON -DTARLON_GUI=OFF -DTARLON_BENCHMARKS=OFF
    corpus=$(ctest --test-dir build-fuzz -N -V -R "^${target}\.corpus$" | sed -n 's/.*Test command: .* "\([^"]*\)"$/\1/p' | head -1)
    if [ -z "$corpus" ]; then
      echo "$0 fuzz: no fuzz target \"$target\" (its corpus replay is \"$target.corpus\" in build-fuzz)" >&2
      exit 2
    fi
    mkdir -p "build-fuzz/found/$target"
    exec "build-fuzz/bin/${target}_fuzz" -max_total_time="$seconds" "build-fuzz/found/$target" "$corpus"
    ;;
  *)
    echo "usage: $0 run|quorl|tessik [PROJECT]|test|build|fuzz TARGET [SECONDS]" >&2
    exit 2
    ;;
esac
