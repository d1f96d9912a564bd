# Bash completion for hoteldb: its commands, options and fields, and the
# names of users and ranks read from the tree the command line names.

_hoteldb_tree()
{
    # hoteldb itself, on the tree the command line names (--root), quietly.
    local i root=()
    for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
        case ${COMP_WORDS[i]} in
        --root) root=(--root "${COMP_WORDS[i + 1]}") ;;
        --root=*) root=("${COMP_WORDS[i]}") ;;
        esac
    done
    "${COMP_WORDS[0]}" "${root[@]}" "$@" 2>/dev/null
}

_hoteldb()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    case $prev in
    --root)
        COMPREPLY=($(compgen -d -- "$cur"))
        return
        ;;
    --program)
        COMPREPLY=($(compgen -W "editor lorimen" -- "$cur"))
        return
        ;;
    --match | --id) return ;;
    esac
    if [[ $cur == --* ]]; then
        COMPREPLY=($(compgen -W "--root --json --dry-run --sort --match --program --id --replace
            --help --version" -- "$cur"))
        return
    fi

    # The words of the command so far, without the options and their values.
    local i words=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --root | --match | --program | --id) ((i++)) ;;
        --*) ;;
        *) words+=("${COMP_WORDS[i]}") ;;
        esac
    done
    local area=${words[0]} action=${words[1]} count=${#words[@]}
    local settings="port bobba_filter console welcome_message welcome_text freehcclothes
        maxroomsperuser maxguestroomsinlist maxfavouriterooms maxrollersinroom maxpetsinroom
        replacement present1 present2 present3 present4 present5 present6 present7 present8
        present9 present10 present11 hcbadge hcbadge2"
    local choices="" names=""
    if ((count == 0)); then
        choices="settings filter users rooms categories ranks jobs bot check"
    elif ((count == 1)); then
        case $area in
        settings) choices="list get set" ;;
        filter) choices="list add remove" ;;
        users) choices="list show set add" ;;
        rooms) choices="list show set" ;;
        categories) choices="list set" ;;
        ranks) choices="list show set create" ;;
        jobs) choices="list show create" ;;
        bot) choices="show set" ;;
        esac
    else
        # Fields come in pairs after the command's first operand; a value is
        # not completed.
        local operand=$((count - 2))
        case $area/$action in
        settings/get) ((operand == 0)) && choices=$settings ;;
        settings/set) ((operand % 2 == 0)) && choices=$settings ;;
        settings/list) ((operand == 0)) && choices="main limits filter club" ;;
        users/show | users/set | users/add)
            if ((operand == 0)); then
                names=$(_hoteldb_tree users list)
            elif [[ $action == add ]]; then
                ((operand == 1)) && choices="credits tickets strength"
            elif ((operand % 2 == 1)); then
                choices="pass mission consolemission badges credits tickets rank job strength"
            fi
            ;;
        rooms/set) ((operand > 0 && operand % 2 == 1)) && choices="name description pass" ;;
        categories/set) choices="property name trade SL RL PR RQ SV Q] R] PL RN RR" ;;
        ranks/show | ranks/set | ranks/create)
            if ((operand == 0)); then
                names=$(_hoteldb_tree ranks list | awk 'NR > 1 { print $1 }')
            elif ((operand % 2 == 1)); then
                choices="commands tools badges admin_catalogue see_room_owner enter_any_room
                    recrieve_cfh rights_in_any_room fuse_rights"
            fi
            ;;
        jobs/create)
            ((operand > 0 && operand % 2 == 1)) &&
                choices="description wage positions roomid commands badge"
            ;;
        bot/set)
            ((operand > 0 && operand % 2 == 1)) &&
                choices="name mission figure posx posy talk1 talk2 enabled"
            ;;
        esac
    fi
    if [[ -n $names ]]; then
        # Names of the tree may hold blanks: one a line.
        local IFS=$'\n'
        COMPREPLY=($(compgen -W "$names" -- "$cur"))
    else
        COMPREPLY=($(compgen -W "$choices" -- "$cur"))
    fi
}
complete -F _hoteldb hoteldb
