# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what zsh's completion offers for a command line, one "word = what it lists" a line,
# by typing the line and a Tab into an interactive zsh on a pseudo-terminal whose compadd
# prints each match instead of inserting it.
#   zsh -f offers.zsh COMPLETION-FOLDER LINE
zmodload zsh/zpty || exit 1
folder=$1 line=$2
zpty offers zsh -f -i
integer marks=0
# Types a command and waits for its end: the marker's quotes keep its echo apart from its output.
type_in() {
    (( marks++ ))
    zpty -w offers "$1; print READY\"\"$marks"
    local got
    while zpty -r offers got; do [[ $got == *READY$marks* ]] && return; done
    exit 1
}
type_in "PS1='' PROMPT='' RPROMPT=''; unsetopt beep; fpath=(${(q)folder} \$fpath)"
type_in 'autoload -Uz compinit && compinit -u -D'
type_in "zstyle ':completion:*' list-grouped false; zstyle ':completion:*' insert-tab false"
# Options after -O, -A or -D only ask for matches: those go to the real compadd. The
# descriptions are the lines listed ("7 -- Infix"), one a match until the matches are filtered.
type_in 'compadd() {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
    local -a hits descriptions
    (( $@[(I)-d] )) && descriptions=("${(@P)${@[$@[(I)-d]+1]}}")
    builtin compadd -A hits "$@"
    local i
    (( $#descriptions == $#hits )) || descriptions=()
    for i in {1..$#hits}; do
        print -r -- "OF""FER:$IPREFIX$hits[i]${descriptions[i]:+ = $descriptions[i]}"
    done
}'
zpty -w -n offers "$line"$'\t'
zpty -w offers $'\C-u''print DONE""OFFERING'
while zpty -r offers got; do
    got=${${got//$'\r'/}%$'\n'}
    [[ $got == *DONEOFFERING* ]] && break
    [[ $got == *OFFER:* ]] && print -r -- ${got#*OFFER:}
done
zpty -d offers
