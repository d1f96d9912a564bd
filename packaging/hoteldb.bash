# Bash completion for hoteldb. hoteldb itself tells the words to offer
# (hoteldb __complete WORDS...), from its command table and, for the names
# of users and ranks, from the tree the command line names.

_hoteldb()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if [[ $prev == --root ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    # Names of the tree may hold blanks: one a line.
    local IFS=$'\n'
    local offered
    offered=$("${COMP_WORDS[0]}" __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null)
    COMPREPLY=($(compgen -W "$offered" -- "$cur"))
}
complete -F _hoteldb hoteldb
