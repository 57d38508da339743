#!/usr/bin/env bash
# First, that every include points down the layers and that every C++ file we keep is formatted
# by .clang-format (with clang-format 14, as Debian 12 has it). Then clang-tidy, with the checks
# chosen in .clang-tidy, and cppcheck over our own code: the core, the window, the program and
# the fuzz targets. Any of them reporting anything fails the run.
# The tests are left out of clang-tidy and cppcheck: GoogleTest's and Qt Test's macros register
# statics and make slot functions that several of these checks flag by design.
set -euo pipefail
bash tools/install-deps.sh clang clang-tidy cppcheck libclang-rt-14-dev clang-format-14

bash tools/check-layers.sh
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror
echo "Every C++ file is formatted by .clang-format"

# clang-tidy reads the compile commands, and the window's sources need the files Qt
# generates, so everything is built once with clang first.
cmake -S . -B build/tidy -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKERBWISE_BUILD_TESTS=OFF -DKERBWISE_BUILD_FUZZ=ON
cmake --build build/tidy -j "$(nproc)"
ours="(common|filesystem|trackfiles|workspace|ui|app|fuzz)"
run-clang-tidy -p build/tidy -quiet -j "$(nproc)" -header-filter="^$PWD/$ours/" "^$PWD/$ours/"

# useStlAlgorithm is advice on taste: a plain loop is often the clearer one. Result's
# constructors are implicit on purpose, so that a function can return a value or a Failure.
cppcheck common filesystem trackfiles workspace ui app fuzz -I. --std=c++20 --library=qt \
  --enable=warning,performance,portability,style --error-exitcode=1 --inline-suppr --quiet \
  -j "$(nproc)" --suppress=missingInclude --suppress=missingIncludeSystem \
  --suppress=useStlAlgorithm --suppress=noExplicitConstructor:common/result.h
echo "clang-tidy and cppcheck found nothing"
