#!/usr/bin/env bash
# tools/school-setup.sh over a scratch prefix laid out as an install (a copy
# of the installed tessaly-register, the teachers' library, a module), with a
# group it makes and that this test removes: the teachers' library and the
# module's task libraries become the group's, writable for it, with setgid
# folders (a folder a teacher makes there belongs to the group); the rest of
# the install is left as it was; the teacher's computer goes into the scratch
# machine hive; a run that is not root's is refused. Needs root and setpriv
# (else skipped, exit 77).
#
# Usage: school_setup_test.sh <school-setup.sh> <install root>
set -u
script="$1"
installed="$2"
if (($(id -u) != 0)) || ! command -v setpriv >/dev/null || ! command -v groupadd >/dev/null; then
    echo "skipped: needs root, setpriv and groupadd"
    exit 77
fi
# The script is run as an unprivileged user too: its folders must be open to others.
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -r "$script"; then
    echo "skipped: $script cannot be read by other users here (a private folder above it)"
    exit 77
fi
tmp="$(mktemp -d)"
group="tessaly-test-$$"
cleanup() {
    rm -rf "$tmp"
    getent group "$group" >/dev/null && groupdel "$group"
}
trap cleanup EXIT
chmod 755 "$tmp"  # the unprivileged runs below reach the prefix

prefix="$tmp/school prefix"
mkdir -p "$prefix/kernel/bin" "$prefix/kernel/data" "$prefix/users/teachers/Алгебра/Вчитель" \
    "$prefix/modules/tessaly/libalgt/tasks" "$prefix/modules/tessaly/libgeomt" "$prefix/modules/tessaly/lang/ua/taskbook"
cp -a "$installed/kernel/bin/tessaly-register" "$installed"/kernel/bin/libtessaly_*.so "$prefix/kernel/bin/"
echo '<USERS/>' >"$prefix/users/teachers/users.xml"
echo '<TOC/>' >"$prefix/users/teachers/Алгебра/Вчитель/toc.xml"
echo '<TASK/>' >"$prefix/modules/tessaly/libalgt/tasks/task_1.xml"
echo '<TOC/>' >"$prefix/modules/tessaly/lang/ua/taskbook/toc.xml"
chmod -R go-w "$prefix"
# Everything but the machine hive (and its lock), which the set-up writes.
listing() { (cd "$prefix" && find kernel modules/tessaly/lang -path 'kernel/data/machine.ini*' -prune -o -printf '%p %u %g %m\n' | sort); }
before="$(listing)"

failed=0
check() {
    if ! eval "$1"; then
        echo "FAILED: $1" >&2
        failed=1
    fi
}

# Not root: refused, nothing changed.
setpriv --reuid=nobody --regid=nogroup --clear-groups bash "$script" "$prefix" "$group" >"$tmp/refused" 2>&1
check '(($? == 2))'
check 'grep -q "as root" "$tmp/refused"'
check '! getent group "$group" >/dev/null'

bash "$script" "$prefix" "$group" --teacher-computer "kabinet-7" >"$tmp/out" 2>&1
check '(($? == 0))'
check 'getent group "$group" >/dev/null'
for folder in users/teachers modules/tessaly/libalgt modules/tessaly/libgeomt; do
    check '[[ -z "$(find "$prefix/$folder" ! -group "$group")" ]]'
    check '[[ -z "$(find "$prefix/$folder" ! -perm -g+rw)" ]]'
    check '[[ -z "$(find "$prefix/$folder" -type d ! -perm -g+s)" ]]'
done
check '[[ "$(listing)" == "$before" ]]'
check 'grep -q "TeacherComputer" "$prefix/kernel/data/machine.ini"'
check 'grep -q "kabinet-7" "$prefix/kernel/data/machine.ini"'
check 'grep -q "usermod -aG $group" "$tmp/out"'

# A teacher of the group (not the folder's owner) adds a class folder and a
# file in another teacher's class: both the group's.
gid="$(getent group "$group" | cut -d: -f3)"
setpriv --reuid=nobody --regid=nogroup --groups="$gid" bash -c \
    "umask 002 && mkdir '$prefix/users/teachers/Геометрія' && echo x >'$prefix/users/teachers/Алгебра/new.xml'"
check '(($? == 0))'
check '[[ "$(stat -c %G "$prefix/users/teachers/Геометрія")" == "$group" ]]'
check '[[ "$(stat -c %G "$prefix/users/teachers/Алгебра/new.xml")" == "$group" ]]'
# Anyone else may read the library but not write into it.
setpriv --reuid=nobody --regid=nogroup --clear-groups bash -c "mkdir '$prefix/users/teachers/x'" 2>/dev/null
check '(($? != 0))'

# Run again: the same state, the group kept.
bash "$script" "$prefix" "$group" >"$tmp/again" 2>&1
check '(($? == 0))'
check '! grep -q "group $group made" "$tmp/again"'

# The help documents' programs, on a desktop of scratch XDG folders: none
# registered, then one for each type.
mkdir -p "$prefix/kernel/doc" "$prefix/modules/tessaly/doc" "$tmp/xdg/data/applications" "$tmp/xdg/system"
printf '{\\rtf1\\ansi Manual}' >"$prefix/kernel/doc/manual.doc"
printf 'ITSF\x03\x00\x00\x00\x60\x00\x00\x00%088d' 0 | tr 0 '\000' >"$prefix/modules/tessaly/doc/Lexivane.chm"
desktop_env=(env XDG_DATA_HOME="$tmp/xdg/data" XDG_DATA_DIRS="$tmp/xdg/system" XDG_CONFIG_HOME="$tmp/xdg/config"
    XDG_CONFIG_DIRS="$tmp/xdg/sysconfig" XDG_CURRENT_DESKTOP=X-Generic)
if command -v xdg-mime >/dev/null; then
    "${desktop_env[@]}" bash "$script" "$prefix" "$group" >"$tmp/help" 2>&1
    check 'grep -q "no program opens the manuals (text/rtf, manual.doc): apt-get install abiword or libreoffice-writer" "$tmp/help"'
    check 'grep -q "no program opens the dictionary (application/vnd.ms-htmlhelp, Lexivane.chm): apt-get install xchm" "$tmp/help"'
    printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %%f\nMimeType=text/rtf;application/vnd.ms-htmlhelp;\n' \
        >"$tmp/xdg/data/applications/viewer.desktop"
    "${desktop_env[@]}" bash "$script" "$prefix" "$group" >"$tmp/help" 2>&1
    check 'grep -q "the manuals (text/rtf) open with viewer.desktop" "$tmp/help"'
    check 'grep -q "the dictionary (application/vnd.ms-htmlhelp) open with viewer.desktop" "$tmp/help"'
fi

if ((failed)); then
    echo "--- output:" >&2
    cat "$tmp/out" >&2
    exit 1
fi
