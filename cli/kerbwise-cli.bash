# Completion of kerbwise-cli for bash: its commands, each command's options, the names of the
# formats, and the files each one takes (.trk, .3do, .fb, the tables of values), with folders
# to go into.

# The files in COMPREPLY whose names end in one of the extensions given, in any case, and the
# folders beside them.
_kerbwise_cli_files() {
  local cur=$1 extension pattern
  shift
  COMPREPLY=()
  local IFS=$'\n'
  for extension in "$@"; do
    pattern=$(printf '%s' "$extension" | sed 's/[A-Za-z]/[\u&\l&]/g')
    COMPREPLY+=($(compgen -f -X "!*.$pattern" -- "$cur"))
  done
  COMPREPLY+=($(compgen -d -- "$cur"))
  compopt -o filenames 2>/dev/null
}

_kerbwise_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  local command="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      length | show | export | compare | diff | write | set)
        command=${COMP_WORDS[i]}
        break
        ;;
    esac
  done
  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "length show export compare diff write set --help --version" -- "$cur"))
    return
  fi

  case $previous in
    --format)
      if [[ $command == compare || $command == diff ]]; then
        COMPREPLY=($(compgen -W "tsv csv json" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "tsv csv json fb" -- "$cur"))
      fi
      return
      ;;
    --track)
      _kerbwise_cli_files "$cur" trk
      return
      ;;
    --output-dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    local options="--help"
    case $command in
      show) options+=" --track --format" ;;
      export) options+=" --output-dir" ;;
      compare | diff) options+=" --format" ;;
      write) options+=" --track --dry-run" ;;
      set) options+=" --dry-run" ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi

  # The files before this word, options and their values left out.
  local files=0
  for ((i = i + 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --track | --format | --output-dir) ((i++)) ;;
      -*) ;;
      *) ((files++)) ;;
    esac
  done
  case $command in
    length) _kerbwise_cli_files "$cur" trk ;;
    show | compare | diff) _kerbwise_cli_files "$cur" 3do ;;
    export) _kerbwise_cli_files "$cur" 3do fb ;;
    write)
      if ((files == 0)); then
        _kerbwise_cli_files "$cur" 3do
      else
        _kerbwise_cli_files "$cur" tsv csv txt fb
      fi
      ;;
    set)
      if ((files == 0)); then
        _kerbwise_cli_files "$cur" 3do
      else
        # The column, which the program takes in any case.
        COMPREPLY=()
        local column
        if ((files % 3 == 2)); then
          for column in Forward1 Back1 Forward2 Back2; do
            [[ ${column,,} == "${cur,,}"* ]] && COMPREPLY+=("$column")
          done
        fi
      fi
      ;;
  esac
}

complete -F _kerbwise_cli kerbwise-cli
