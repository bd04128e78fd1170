# Sourced by the scripts: installs what the build needs when it is missing, then configures and
# builds the given preset (default: "default").
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Installs the Debian packages given (as root, with apt-get); without root, names them and stops.
install_packages() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages: $* (run as root to install them)" >&2
        exit 1
    fi
    echo "installing: $*" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
command -v ld.lld >/dev/null 2>&1 || need+=(lld)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
[ -f /usr/include/CLI/CLI.hpp ] || need+=(libcli11-dev)
if [ ${#need[@]} -gt 0 ]; then
    install_packages "${need[@]}"
fi

# The asan preset builds with clang, its sanitizer runtimes and libFuzzer (for the fuzz targets).
need_clang() {
    command -v clang++ >/dev/null 2>&1 && [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ] &&
        return 0
    install_packages clang libclang-rt-dev
}

# scripts/tidy's clang-tidy.
need_clang_tidy() {
    command -v clang-tidy >/dev/null 2>&1 || install_packages clang-tidy
}

# Configures a preset (further arguments go to cmake). A build folder that another generator made
# (the presets used make before ninja) is made anew: cmake refuses to switch generators in place.
configure_preset() {
    local preset="$1"
    shift
    local cache="$ROOT/build/$preset/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
        echo "build/$preset was made by another generator: building it anew" >&2
        rm -rf "${ROOT:?}/build/$preset"
    fi
    # Presets are read from the current directory: the scripts work from anywhere.
    (cd "$ROOT" && cmake --preset "$preset" "$@" >/dev/null)
}

# Builds a preset: every target, or those given after it (scripts/fly: fly). VIREO_WERROR=ON in the
# environment makes compiler warnings errors (CI sets it), =OFF makes them warnings again; the build
# folder keeps the last one given, so scripts run one after the other without it (scripts/fly after
# .ci/run) build with the same flags and rebuild nothing that did not change.
build_preset() {
    local preset="$1"
    shift
    if [ "$preset" = asan ]; then
        need_clang
    fi
    local options=()
    if [ -n "${VIREO_WERROR:-}" ]; then
        options+=(-DVIREO_WERROR="$VIREO_WERROR")
    fi
    configure_preset "$preset" "${options[@]}"
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    # A build with nothing to do says nothing: ninja's line for it is left out.
    (cd "$ROOT" && cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}") |
        { grep --line-buffered -vx 'ninja: no work to do\.' || true; }
}
