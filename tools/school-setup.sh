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
#   program into the machine hive ("TeacherComputer").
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

if ((status == 0)); then
    echo "Add each teacher to the group: usermod -aG $group <user>"
fi
exit "$status"
