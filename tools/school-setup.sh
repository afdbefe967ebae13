#!/usr/bin/env bash
# Opens an installed suite to a school's teachers, run once by the computer's
# administrator (as root) after `cmake --install`:
#
#   tools/school-setup.sh <prefix> [group] [--teacher-computer <name>]
#
# - makes the group (default "tessaly-teachers") when it does not exist;
# - gives the teachers' library (<prefix>/users/teachers) and the module task
#   libraries a saved task is written back to (<prefix>/modules/*/libalgt and
#   libgeomt) to that group, writable for it; their folders pass the group on
#   to what teachers make in them (setgid), and Coursewright makes its files
#   writable for the group;
# - with --teacher-computer, writes the teacher's computer for the pupils'
#   program into the machine hive ("TeacherComputer");
# - says whether the desktop has the programs the help documents need.
# Everything else of the install stays root's and read-only for its users.
# Teachers are then added to the group: `usermod -aG <group> <user>` (they
# log in again for it to take effect).
set -u

usage() {
    echo "usage: $0 <prefix> [group] [--teacher-computer <name>]" >&2
    exit 2
}

prefix=""
group=""
teacher_computer=""
set_teacher_computer=0
while (($#)); do
    case "$1" in
    --teacher-computer)
        (($# >= 2)) || usage
        teacher_computer="$2"
        set_teacher_computer=1
        shift 2
        ;;
    -*) usage ;;
    *)
        if [[ -z "$prefix" ]]; then prefix="$1"
        elif [[ -z "$group" ]]; then group="$1"
        else usage
        fi
        shift
        ;;
    esac
done
[[ -n "$prefix" ]] || usage
group="${group:-tessaly-teachers}"

if (($(id -u) != 0)); then
    echo "school-setup: run it as root (sudo $0 ...): it changes the owners of the installed folders" >&2
    exit 2
fi
root="$(cd "$prefix" 2>/dev/null && pwd)" || { echo "school-setup: no folder $prefix" >&2; exit 2; }
if [[ ! -d "$root/users/teachers" || ! -x "$root/kernel/bin/tessaly-register" ]]; then
    echo "school-setup: $root is not an installed suite (users/teachers, kernel/bin/tessaly-register)" >&2
    exit 2
fi

if ! getent group "$group" >/dev/null; then
    groupadd "$group" || { echo "school-setup: cannot make the group $group" >&2; exit 1; }
    echo "group $group made"
fi

# The folder and everything below it: the group's, writable for it, folders
# passing the group on.
open_to_group() {
    chgrp -R -- "$group" "$1" &&
        chmod -R g+rwX -- "$1" &&
        find "$1" -type d -exec chmod g+s {} + &&
        echo "$1: writable for $group"
}

status=0
open_to_group "$root/users/teachers" || status=1
for library in "$root"/modules/*/libalgt "$root"/modules/*/libgeomt; do
    [[ -d "$library" ]] || continue
    open_to_group "$library" || status=1
done

if ((set_teacher_computer)); then
    env -u TESSALY_MACHINE_HIVE "$root/kernel/bin/tessaly-register" --teacher-computer "$teacher_computer" || status=1
fi

# Whether this computer's desktop opens the help documents the programs'
# Help commands show: the launcher (xdg-utils) and, for the manuals (RTF
# kernel/doc/*.doc) and the module's dictionary (*.chm), a program registered
# for the type whose command is installed. Says what is missing; changes nothing.
check_help_programs() {
    local root="$1" missing=0
    if ! command -v xdg-open >/dev/null || ! command -v xdg-mime >/dev/null; then
        echo "help documents: xdg-utils is not installed (apt-get install xdg-utils): the Help commands open nothing" >&2
        return 1
    fi
    local doc chm file what package type default desktop dir command
    doc="$(find "$root/kernel/doc" -maxdepth 1 -name '*.doc' -print -quit 2>/dev/null)"
    chm="$(find "$root/modules" -name '*.chm' -print -quit 2>/dev/null)"
    for entry in "$doc|the manuals|abiword or libreoffice-writer" "$chm|the dictionary|xchm"; do
        IFS='|' read -r file what package <<<"$entry"
        [[ -n "$file" ]] || continue
        type="$(xdg-mime query filetype "$file" 2>/dev/null | sed 's/;.*//')"
        default="$( [[ -n "$type" ]] && xdg-mime query default "$type" 2>/dev/null)"
        desktop=""
        if [[ -n "$default" ]]; then
            local IFS=:
            for dir in ${XDG_DATA_HOME:-$HOME/.local/share} ${XDG_DATA_DIRS:-/usr/local/share:/usr/share}; do
                if [[ -r "$dir/applications/$default" ]]; then
                    desktop="$dir/applications/$default"
                    break
                fi
            done
            unset IFS
        fi
        command=""
        [[ -n "$desktop" ]] && command="$(sed -n 's/^Exec=[[:space:]]*\([^[:space:]]*\).*/\1/p' "$desktop" | head -n 1)"
        if [[ -n "$command" ]] && command -v "$command" >/dev/null; then
            echo "help documents: $what (${type}) open with $default"
        else
            echo "help documents: no program opens $what (${type:-unknown type}, ${file##*/}): apt-get install $package" >&2
            missing=1
        fi
    done
    return "$missing"
}
check_help_programs "$root"

if ((status == 0)); then
    echo "Add each teacher to the group: usermod -aG $group <user>"
fi
exit "$status"
