# Shared by scripts/run and scripts/test: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${LUNAVEK_BUILD_DIR:-$ROOT/build}"
SANITIZED_BUILD_DIR="${LUNAVEK_SANITIZED_BUILD_DIR:-$ROOT/build-sanitized}"
# The test programs (tests/<folder>, as test_<folder>) that also run with
# the sanitizers: the session, the recogniser, the store and the workspace.
SANITIZED_TESTS="prompter platform_recognizer speech_sphinx platform_store workspace"
# Left out of that run: a take played on the completion screen leaves the
# media player's GStreamer threads winding down at exit, and LeakSanitizer's
# tracer itself then crashes now and then ("Tracer caught signal 11"); the
# test runs in the ordinary suite.
SANITIZED_EXCLUDED="SessionCompletionView.ARecordedTakeShowsTheBadgeThePlayerAndTwoEqualActionsOnTheMovie"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local wanted missing=()
  wanted=$(cat "$ROOT"/scripts/deps/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root apt-get install -y -q "${missing[@]}"
  fi
}

compiler_launcher() {
  # A compiler cache, when the machine has one, makes rebuilds quick.
  if command -v ccache >/dev/null; then
    echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
}

warnings_as_errors() {
  # In CI (CI=true) a compiler warning fails the build; elsewhere the
  # build dir keeps whatever its developer chose.
  if [ "${CI:-}" = true ]; then
    echo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  fi
}

build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(compiler_launcher) \
    $(warnings_as_errors) >/dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# The sanitized tree builds only the test programs of SANITIZED_TESTS.
build_sanitized() {
  local targets=()
  for name in $SANITIZED_TESTS; do targets+=("test_$name"); done
  cmake -S "$ROOT" -B "$SANITIZED_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNAVEK_SANITIZE=ON \
    -DLUNAVEK_BUILD_BENCH=OFF $(compiler_launcher) $(warnings_as_errors) >/dev/null
  cmake --build "$SANITIZED_BUILD_DIR" --parallel "$(nproc)" --target "${targets[@]}"
}
