#!/usr/bin/env zsh
# zsh-complete.zsh DIRS LINE...: for each LINE, a command line typed into one
# interactive zsh whose fpath begins with DIRS (separated by ":"), the matches
# its completion offers at the line's end: a line "QV_CASE", then one match
# per line.
zmodload zsh/zpty
zpty qv zsh -f -i
zpty -w qv "PROMPT=''; fpath=(${(@q)${(s.:.)1}} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w qv 'zstyle ":completion:*" list-grouped false; qvmark=QV_MARK'
# Every match goes through compadd: print what each call adds (calls that
# only compute, with -O, -A or -D, are passed on) and mark the completion's
# end (TAB sets the end function before each completion, which empties the
# list). The marks are put together from $qvmark, so the echo of these lines
# holds none.
zpty -w qv 'compadd() { if [[ ${@[1,(i)--]} == *-[OAD]* ]]; then builtin compadd "$@"; return; fi; local -a qvhits; builtin compadd -A qvhits "$@"; print -rl -- ${^qvhits/#/$qvmark:}; builtin compadd "$@"; }'
zpty -w qv 'qvend() { print -r -- $qvmark.END; }; qvtab() { comppostfuncs=(qvend); zle complete-word; }'
zpty -w qv 'zle -N qvtab; bindkey "^I" qvtab'
local line
for typed in "${@[2,-1]}"; do
  print -r -- QV_CASE
  # The line, TAB, and after the completion ^U to empty the line again.
  zpty -w -n qv "$typed"$'\t'
  while zpty -r qv line; do
    line=${${line//$'\r'/}%$'\n'}
    [[ $line == *QV_MARK.END* ]] && break
    [[ $line == *QV_MARK:* ]] && print -r -- ${line##*QV_MARK:}
  done
  zpty -w -n qv $'\C-u'
done
zpty -d qv
