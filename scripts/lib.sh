# Shared by the scripts: paths, ccache settings and the configure step of each build tree.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${VORN_JOBS:-$(nproc)}  # VORN_JOBS caps parallel builds on a shared machine

# A fresh clone on the same machine reuses the cache: paths are made relative to the checkout.
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}

# configure <tree> <cmake options...>
configure() {
  local tree=$1; shift
  if [[ ! -f "$top/build/$tree/build.ninja" ]]; then
    cmake -S "$top" -B "$top/build/$tree" -G Ninja "$@" >/dev/null
  fi
}

# The sanitizer tree builds with -Og and line tables only. Full debug information, and -O1 and above,
# cost a cold build on a small CI machine much of its time in the optimiser. -Og compiles a tenth
# faster than -O0 under the sanitizers (less instrumented code to emit), and the tests, most of whose
# time is the document library reading and writing drawings, run three to four times as fast.
configure_check() {
  configure check -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" \
    -DVORN_SANITIZE=ON -DVORN_TESTS=ON -DVORN_BENCH=OFF
}

configure_release() {
  configure release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DVORN_SANITIZE=OFF -DVORN_TESTS=OFF -DVORN_BENCH=ON
}

# Starts Xvfb on a free display number when DISPLAY is unset and exports DISPLAY; the display ends
# with the calling script.
start_virtual_display() {
  [[ -z "${DISPLAY:-}" ]] || return 0
  command -v Xvfb >/dev/null || return 0
  local n=90
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  local pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
}
