# Sourced by setup.sh and test.sh: how many jobs a build and the tests run.
#   KIV_JOBS        jobs at once (default: one a core)
#   KIV_LOAD_LIMIT  start no new build job while the load average is above this (default: none; on a machine
#                   shared with other work a limit makes the build wait for the others, one compile at a time)
jobs=${KIV_JOBS:-$(nproc)}
build() {
  if [ -n "${KIV_LOAD_LIMIT:-}" ] && [ "${KIV_LOAD_LIMIT}" != 0 ]; then
    cmake --build --preset "$1" -j "$jobs" -- -l "$KIV_LOAD_LIMIT"
  else
    cmake --build --preset "$1" -j "$jobs"
  fi
}
