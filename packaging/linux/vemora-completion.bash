# bash completion for vemora and vemora-cli.
# Installed under both names in share/bash-completion/completions/, so whichever command is
# completed first loads it; it needs nothing from the bash-completion package.

# Adds the words of $1 that start with $cur to COMPREPLY, leaving out options already given.
_vemora_offer() {
  local word given
  for word in $1; do
    if [[ $word == -* ]]; then
      for given in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $given == "$word" ]] && continue 2
      done
    fi
    [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
  done
}

# Files ending in .$1 (any letter case) and directories to look into. With $2 = any, every
# file when none of those matches: filter lists are mostly *.txt, but programs name them freely.
_vemora_files() {
  local IFS=$'\n' f
  local -a others=()
  local matched=0
  compopt -o filenames 2>/dev/null
  for f in $(compgen -f -- "$cur"); do
    if [[ -d $f ]]; then
      COMPREPLY+=("$f/")
    elif [[ ${f,,} == *."$1" ]]; then
      COMPREPLY+=("$f")
      matched=1
    else
      others+=("$f")
    fi
  done
  [[ ${2-} == any && $matched -eq 0 ]] && COMPREPLY+=("${others[@]}")
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == */ ]] && compopt -o nospace 2>/dev/null
  return 0
}

_vemora() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  # The password of --simulate-locked is typed, not completed.
  [[ $prev == --simulate-locked ]] && return 0
  if [[ $cur == -* ]]; then
    _vemora_offer "--simulate --simulate-locked --trace --help --version"
    return 0
  fi
  # One effect file to open; none once it is given.
  local i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    [[ $word == -* || ${COMP_WORDS[i - 1]} == --simulate-locked ]] && continue
    return 0
  done
  _vemora_files eff
}

_vemora_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local command=${COMP_WORDS[1]}
  COMPREPLY=()
  if [[ $COMP_CWORD -eq 1 ]]; then
    if [[ $cur == -* ]]; then
      _vemora_offer "--help --version"
    else
      _vemora_offer "curve devices sync decode export push show diff presets recall store filters fit serve token"
    fi
    return 0
  fi

  # Values of options: what can be offered, or nothing for free text and numbers.
  case $prev in
    --type)
      if [[ ${COMP_WORDS[2]} == peq ]]; then
        _vemora_offer "Peak Losh Hish Pass Noch"
      else
        _vemora_offer "0 1 2 3 4 5 6 7 8 9 10 11 12"
      fi
      return 0
      ;;
    --channel)
      _vemora_offer "1 2 3 4 5 6 7 8 9 10 11 12 mic"
      return 0
      ;;
    --align)
      _vemora_offer "best none"
      return 0
      ;;
    --role)
      _vemora_offer "admin operator viewer"
      return 0
      ;;
    --config)
      _vemora_files json any
      return 0
      ;;
    --freq | --q | --gain | --name | --code-page | --range | --max-boost | --max-cut | --bands | --column | --target-column | --listen)
      return 0
      ;;
  esac

  case $command in
    curve)
      if [[ $COMP_CWORD -eq 2 ]]; then
        _vemora_offer "peq hpf lpf --channel --help"
      elif [[ ${COMP_WORDS[2]} == --channel ]]; then
        _vemora_offer "--csv --simulate --trace --help"
      elif [[ ${COMP_WORDS[2]} == peq ]]; then
        _vemora_offer "--type --freq --q --gain --bypass --help"
      else
        _vemora_offer "--type --freq --help"
      fi
      ;;
    devices) _vemora_offer "--help" ;;
    sync) _vemora_offer "--simulate --json --trace --help" ;;
    decode) _vemora_offer "--json --state --help" ;;
    export | push | diff)
      if [[ $cur == -* ]]; then
        local options="--simulate --trace --help"
        [[ $command == push ]] && options="--changed $options"
        _vemora_offer "$options"
      else
        _vemora_files eff
      fi
      ;;
    show)
      if [[ $cur == -* ]]; then
        _vemora_offer "--help"
      else
        _vemora_files eff
      fi
      ;;
    presets) _vemora_offer "--simulate --code-page --trace --help" ;;
    recall | store)
      local options="--simulate --code-page --trace --help"
      [[ $command == store ]] && options="--name $options"
      if [[ $cur == -* || $COMP_CWORD -gt 2 ]]; then
        _vemora_offer "$options"
      elif [[ $command == recall ]]; then
        _vemora_offer "1 2 3 4 5 6 7 8"
      else
        _vemora_offer "1 2 3 4 5 6 7"
      fi
      ;;
    filters)
      local action=${COMP_WORDS[2]}
      if [[ $COMP_CWORD -eq 2 ]]; then
        _vemora_offer "import export show --help"
      elif [[ $cur == -* ]]; then
        case $action in
          import) _vemora_offer "--channel --preamp --simulate --trace --help" ;;
          export) _vemora_offer "--channel --simulate --trace --help" ;;
          show) _vemora_offer "--channel --preamp --help" ;;
        esac
      elif [[ $action == import || $action == export || $action == show ]]; then
        _vemora_files txt any
      fi
      ;;
    fit)
      if [[ $cur == -* ]]; then
        _vemora_offer "--target --channel --range --max-boost --max-cut --bands --align --column --target-column --dry-run --simulate --trace --help"
      else
        _vemora_files txt any
      fi
      ;;
    serve) _vemora_offer "--listen --config --simulate --trace --help" ;;
    token)
      if [[ $COMP_CWORD -eq 2 ]]; then
        _vemora_offer "add list max revoke --help"
      elif [[ $cur == -* ]]; then
        local options="--config --help"
        [[ ${COMP_WORDS[2]} == add ]] && options="--role $options"
        _vemora_offer "$options"
      fi
      ;;
  esac
  return 0
}

complete -F _vemora vemora
complete -F _vemora_cli vemora-cli
