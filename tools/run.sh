#!/usr/bin/env bash
# Opens Kerbwise's window: installs what building and running it needs and the machine lacks
# (apt-get, through sudo when not root), builds in release mode in build/run every program that
# cmake --install installs (the window and kerbwise-cli), puts kerbwise-cli's bash completion
# where bash-completion looks for the user's own, and starts the window. Arguments go to
# the program (--help, --version).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --run
cmake -S . -B build/run --log-level=WARNING -DCMAKE_BUILD_TYPE=Release -DKERBWISE_BUILD_TESTS=OFF
# The default target is every program (the tests are off), so the install finds them all.
cmake --build build/run -j "$(nproc)"
# kerbwise-cli's completion, where bash-completion looks for the user's own.
completions="${BASH_COMPLETION_USER_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/bash-completion}/completions"
mkdir -p "$completions"
cp build/run/cli/completions/kerbwise-cli "$completions/kerbwise-cli"
exec build/run/app/kerbwise "$@"
