#!/usr/bin/env bash
# First, that every include points down the layers and that every C++ file we keep is formatted
# by .clang-format (with clang-format 14, as Debian 12 has it). Then clang-tidy, with the checks
# chosen in .clang-tidy, and cppcheck over our own code: the core, the window, the programs and
# the fuzz targets. Any of them reporting anything fails the run. Only what is wrong is printed:
# a run that finds nothing prints nothing.
# The tests are left out of clang-tidy and cppcheck: GoogleTest's and Qt Test's macros register
# statics and make slot functions that several of these checks flag by design.
set -euo pipefail
bash tools/install-deps.sh clang clang-tidy cppcheck libclang-rt-14-dev clang-format-14

# Runs a command with its output kept aside, and prints that output only when it fails.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

bash tools/check-layers.sh
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror

# clang-tidy reads the compile commands, and the window's sources need the files Qt
# generates, so everything is built once with clang first.
quietly cmake -S . -B build/tidy -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DKERBWISE_BUILD_TESTS=OFF -DKERBWISE_BUILD_FUZZ=ON
quietly cmake --build build/tidy -j "$(nproc)"

# run-clang-tidy prints the command it runs for each file and colours what clang-tidy finds,
# and clang counts the warnings it left out of each file ("12 warnings generated."). Without
# the colours, the commands and the counts, what is left is what clang-tidy found.
ours="(common|filesystem|trackfiles|workspace|ui|cli|app|fuzz)"
tidy_log=$(mktemp)
if ! run-clang-tidy -p build/tidy -quiet -j "$(nproc)" -header-filter="^$PWD/$ours/" \
  "^$PWD/$ours/" >"$tidy_log" 2>&1; then
  sed 's/\x1b\[[0-9;]*m//g' "$tidy_log" |
    grep -vE '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? generated\.$)' || true
  rm -f "$tidy_log"
  exit 1
fi
rm -f "$tidy_log"

# useStlAlgorithm is advice on taste: a plain loop is often the clearer one. Result's
# constructors are implicit on purpose, so that a function can return a value or a Failure.
cppcheck common filesystem trackfiles workspace ui cli app fuzz -I. --std=c++20 --library=qt \
  --enable=warning,performance,portability,style --error-exitcode=1 --inline-suppr --quiet \
  -j "$(nproc)" --suppress=missingInclude --suppress=missingIncludeSystem \
  --suppress=useStlAlgorithm --suppress=noExplicitConstructor:common/result.h
