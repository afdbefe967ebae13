#!/usr/bin/env bash
# Checks the package `make package` built, by hand (it is no part of `make test`):
#
#   tools/package-check.sh [--quick] <tessaly_VERSION_ARCH.deb> [<build folder>]
#
# What the file itself shows (--quick does only this, as any user, in seconds):
# its files lie in /opt/tessaly and the few system folders a menu entry and a
# package's documents need, owned by root; the room's files (machine hive,
# teachers' list) are none of them; no file holds the build folder's path;
# the dependencies; every help document holds every picture its source names;
# the menu entries are valid and their icons have the size their folder names;
# lintian finds no error and overrides only dir-or-file-in-opt.
#
# Then, as root, in a minimal Debian 12 made with debootstrap (kept in
# ~/.cache/tessaly-fresh as ../shared/tools/fresh-debian-check keeps it; the
# first run takes a few minutes more): `apt-get install` of the file brings no
# -dev package, compiler or build tool; the machine hive names the install root
# and every component under kernel/bin; as unprivileged users, the programs
# started by the menu entries' Exec lines on Qt's offscreen platform (a teacher
# logs in to Coursewright; Tutelary shows its login; Stepwell before anyone
# logged in says so and ends; a task link of Coursewright starts Stepwell,
# where the task is begun and the pupil's own step checked by the kernel, the
# program driven through Qt's VNC platform) write nothing below /opt/tessaly
# but the teachers' library and the task libraries; the teacher's computer set,
# a lesson and a task saved, an upgrade to a higher version, a removal and an
# install again keep them; a purge leaves no machine hive.
set -uo pipefail

quick=0
if [[ ${1:-} == --quick ]]; then quick=1; shift; fi
deb=${1:-}
[[ -f $deb ]] || { echo "usage: $0 [--quick] <tessaly_VERSION_ARCH.deb> [<build folder>]" >&2; exit 2; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
build=${2:-$(dirname "$deb")}
build=$(cd "$build" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
here=$(cd "$(dirname "$0")" && pwd)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

work=$(mktemp -d)
chroot_root=""
# Ends the processes running a program of the chroot (those this check
# started there, and the ones they started), by their ids.
end_programs() {
    [[ -n $chroot_root ]] || return 0
    local signal pids
    for signal in TERM KILL; do
        pids=$(find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$chroot_root/*" 2>/dev/null | cut -d/ -f3)
        [[ -n $pids ]] || return 0
        kill "-$signal" $pids 2>/dev/null
        sleep 2
    done
}
cleanup() {
    end_programs
    if [[ -n $chroot_root ]]; then
        [[ -n ${net_holder:-} ]] && kill -KILL "$net_holder" 2>/dev/null
        for m in dev/shm dev/pts dev sys proc; do
            umount "$chroot_root/$m" 2>/dev/null || umount -l "$chroot_root/$m" 2>/dev/null
        done
        # never delete through a bind mount that is still there
        if grep -q " $chroot_root/" /proc/mounts; then
            echo "mounts left under $chroot_root; $work not removed" >&2
            return
        fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Counts the help documents' pictures against their sources: each
# "![caption](name)" line of data/help/<name>.md is one picture of
# <folder>/<name>.doc (\pngblip in the RTF).
check_help_pictures() {
    local folder=$1 source name wanted held short=0
    for source in "$source_dir"/data/help/*.md; do
        name=$(basename "$source" .md)
        wanted=$(grep -cE '^[[:space:]]*!\[.*\]\(.+\)[[:space:]]*$' "$source")
        if [[ ! -f $folder/$name.doc ]]; then
            fail "help document $name.doc missing"
            short=1
            continue
        fi
        held=$(grep -o 'pngblip' "$folder/$name.doc" | wc -l)
        if ((held < wanted)); then
            fail "$name.doc holds $held of the $wanted pictures its source names"
            short=1
        fi
    done
    ((short)) || pass "every help document holds every picture its source names"
}

# --- The file itself --------------------------------------------------------
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked" || { echo "cannot unpack $deb"; exit 1; }
dpkg-deb -e "$deb" "$work/control" || { echo "cannot read the control files of $deb"; exit 1; }

outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' |
    grep -vE '^/$|^/opt/?$|^/opt/tessaly(/|$)|^/usr/?$|^/usr/share/?$|^/usr/share/applications(/|$)|^/usr/share/icons(/|$)|^/usr/share/doc/?$|^/usr/share/doc/tessaly/(copyright|changelog\.gz)?$|^/usr/share/lintian(/overrides)?/?$|^/usr/share/lintian/overrides/tessaly$')
[[ -z $outside ]] && pass "every file in the install root, the menu, the icons and the package's documents" ||
    fail "files outside the allowed folders: $outside"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root" { print $2, $6 }')
[[ -z $owners ]] && pass "every file root's" || fail "files not root's: $owners"
for room_file in opt/tessaly/kernel/data/machine.ini opt/tessaly/users/teachers/users.xml; do
    [[ -e $unpacked/$room_file ]] && fail "the room's file $room_file is a file of the package"
done
[[ -f $unpacked/opt/tessaly/kernel/templates/users.xml ]] || fail "no kernel/templates/users.xml for postinst"
[[ -x $unpacked/opt/tessaly/kernel/bin/tessaly-school-setup ]] || fail "no kernel/bin/tessaly-school-setup"
held=$(grep -rlF -- "$build" "$unpacked" 2>/dev/null)
[[ -z $held ]] && pass "no file holds the build folder's path $build" || fail "files holding $build: $held"
unstripped=$(find "$unpacked/opt/tessaly" -type f -exec sh -c \
    'for f; do head -c 4 "$f" | grep -q ELF && readelf -S "$f" 2>/dev/null | grep -q "\.symtab" && echo "$f"; done' _ {} +)
[[ -z $unstripped ]] && pass "every binary stripped" || fail "binaries not stripped: $unstripped"

control=$work/control/control
depends=$(sed -n 's/^Depends: //p' "$control")
for wanted in fonts-liberation fonts-dejavu-core qt6-translations-l10n 'libqt6widgets6'; do
    [[ ", $depends," == *", $wanted"[\ ,\(]* ]] || fail "Depends lacks $wanted: $depends"
done
grep -qx 'Recommends: xdg-utils, libreoffice-writer | abiword, xchm' "$control" ||
    fail "Recommends: $(sed -n 's/^Recommends: //p' "$control")"
[[ $depends == *-dev* ]] && fail "Depends names a development package: $depends"
for script in preinst postinst prerm postrm; do
    [[ -x $work/control/$script ]] || fail "no maintainer script $script"
done
pass "control: Depends $depends"

check_help_pictures "$unpacked/opt/tessaly/kernel/doc"

entries=("$unpacked"/usr/share/applications/*.desktop)
[[ ${#entries[@]} == 6 ]] || fail "${#entries[@]} menu entries, not one for each of the six programs"
desktop-file-validate "${entries[@]}" && pass "menu entries valid" || fail "desktop-file-validate"
for entry in "${entries[@]}"; do
    program=$(sed -n 's/^Exec=//p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -x $unpacked$program ]] || fail "$(basename "$entry"): Exec $program is no program of the package"
    icons=("$unpacked"/usr/share/icons/hicolor/*/apps/"$icon".png)
    [[ -f ${icons[0]} ]] || { fail "$(basename "$entry"): no icon $icon"; continue; }
    for file in "${icons[@]}"; do
        size=$(basename "$(dirname "$(dirname "$file")")")
        shown=$(od -An -tu1 -j16 -N8 "$file" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
        [[ $size == "$shown" ]] || fail "$file is $shown, in the folder $size"
    done
done
pass "icons at the size their folders name"

if command -v lintian >/dev/null; then
    lintian -I --pedantic --show-overrides --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
    grep -E '^E: ' "$work/lintian.txt" && fail "lintian errors"
    # The one override: the install root in /opt. (kernel/bin's $ORIGIN run
    # path raises no custom-library-search-path: lintian accepts $ORIGIN.)
    overridden=$(grep -E '^O: ' "$work/lintian.txt" | awk '{ print $3 }' | sort -u | tr '\n' ' ')
    [[ $overridden == "dir-or-file-in-opt " ]] || fail "lintian overrides: $overridden"
    grep -E '^[EWI]: tessaly: (unused-override|mismatched-override|custom-library-search-path)' "$work/lintian.txt" &&
        fail "lintian overrides not as they should be"
    echo "lintian's warnings and notes:"
    grep -E '^[WIP]: ' "$work/lintian.txt" | awk '{ print "  " $1, $3 }' | sort | uniq -c
    pass "lintian: no error"
else
    fail "lintian is not installed (apt-get install lintian)"
fi

if ((quick)); then
    echo "$failures failure(s)"
    exit $((failures > 0))
fi

# --- A minimal Debian 12 ----------------------------------------------------
[[ $(id -u) == 0 ]] || { echo "the install checks run as root (chroot, bind mounts); --quick checks the file alone"; exit 2; }
cache=${TESSALY_FRESH_CACHE:-$HOME/.cache/tessaly-fresh}
base=$cache/bookworm
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[[ -n $mirror ]] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null)
if [[ ! -f $base/ok ]]; then
    rm -rf "$base"
    mkdir -p "$cache"
    command -v debootstrap >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap; } >/dev/null 2>&1 ||
        { echo "debootstrap could not be installed"; exit 2; }
    echo "making a minimal Debian 12 in $base ..."
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { echo "debootstrap failed: $cache/debootstrap.log"; exit 2; }
    touch "$base/ok"
fi
chroot_root=$work/root
mkdir -p "$chroot_root"
cp -a "$base/." "$chroot_root/"
cp /etc/resolv.conf "$chroot_root/etc/resolv.conf"
for m in proc sys dev dev/pts; do mount --bind "/$m" "$chroot_root/$m"; done
mount -t tmpfs -o mode=1777 tmpfs "$chroot_root/dev/shm"
in_chroot() { chroot "$chroot_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# The programs run in a network namespace of their own: their ports (the
# pupils' server 27005, the VNC screens) meet no other program's.
# (unshare waits for its child ignoring SIGTERM: it is ended with SIGKILL,
# which takes the child with it.)
unshare --net --fork --kill-child sleep infinity &
net_holder=$!
disown "$net_holder"
sleep 1
in_net() { nsenter --net="/proc/$net_holder/ns/net" "$@"; }
in_net ip link set lo up || { fail "no network namespace for the programs"; exit 1; }
log=$work/chroot.log
in_chroot apt-get update -qq >>"$log" 2>&1 || { tail -n 5 "$log"; fail "apt-get update in the chroot"; exit 1; }
mkdir -p "$chroot_root/tmp/package"
cp "$deb" "$chroot_root/tmp/package/"
package=/tmp/package/$(basename "$deb")
in_chroot dpkg-query -W -f='${Package}\n' | sort >"$work/before.txt"

echo "installing $(basename "$deb") in the minimal Debian 12 ..."
start=$SECONDS
if in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$package" >>"$log" 2>&1; then
    pass "apt-get install of the package ($((SECONDS - start)) s)"
else
    tail -n 20 "$log"
    fail "apt-get install of the package"
    exit 1
fi
in_chroot dpkg-query -W -f='${Package}\n' | sort >"$work/after.txt"
brought=$(comm -13 "$work/before.txt" "$work/after.txt")
echo "$(wc -l <<<"$brought") packages brought in"
build_tools='(-dev|^gcc(-[0-9]+)?|^g\+\+(-[0-9]+)?|^cpp(-[0-9]+)?|^clang.*|^llvm.*|^binutils.*|^make|^cmake|^ninja-build|^build-essential|^dpkg-dev|^libtool|^autoconf|^automake|^pkg-config|^pkgconf|^ccache)$'
bad=$(grep -E "$build_tools" <<<"$brought")
[[ -z $bad ]] && pass "no -dev package, compiler or build tool installed" || fail "installed: $bad"
# What an administrator's `apt install`, with the recommendations, would add.
recommended=$(in_chroot apt-get install -s -q --install-recommends xdg-utils libreoffice-writer xchm 2>>"$log" |
    sed -n 's/^Inst \([^ ]*\).*/\1/p')
# The one exception: xdg-utils recommends x11-xserver-utils, whose xrdb
# needs the C preprocessor cpp (on every Debian desktop already).
bad=$(grep -E "$build_tools" <<<"$recommended" | grep -vxE 'cpp(-[0-9]+)?')
[[ -z $bad ]] && pass "the recommendations bring no -dev package, compiler or build tool (but cpp, for xrdb)" ||
    fail "recommended: $bad"

listed=$(in_chroot dpkg -L tessaly | grep -vE '^/\.$|^/opt$|^/opt/tessaly(/|$)|^/usr$|^/usr/share$|^/usr/share/applications(/|$)|^/usr/share/icons(/|$)|^/usr/share/doc$|^/usr/share/doc/tessaly(/copyright|/changelog\.gz)?$|^/usr/share/lintian(/overrides)?$|^/usr/share/lintian/overrides/tessaly$')
[[ -z $listed ]] && pass "dpkg -L lists nothing outside the allowed folders" || fail "dpkg -L: $listed"

opt=$chroot_root/opt/tessaly
hive=$opt/kernel/data/machine.ini
check_hive() {
    [[ -f $hive ]] || { fail "no machine hive"; return; }
    grep -qxF '"InstallPath"="/opt/tessaly/"' "$hive" && pass "InstallPath /opt/tessaly/" ||
        fail "InstallPath: $(grep InstallPath "$hive")"
    local servers
    servers=$(awk '/^\[.*\\InprocServer32\]$/ { getline; print }' "$hive" | sed -n 's/^@="\(.*\)"$/\1/p')
    [[ -n $servers ]] || { fail "no component registered"; return; }
    local server bad=""
    while IFS= read -r server; do
        [[ $server == /opt/tessaly/kernel/bin/*.so && -f $chroot_root$server ]] || bad+=" $server"
    done <<<"$servers"
    [[ -z $bad ]] && pass "$(wc -l <<<"$servers") InprocServer32 libraries under /opt/tessaly/kernel/bin" ||
        fail "InprocServer32 elsewhere:$bad"
}
check_hive
check_help_pictures "$opt/kernel/doc"

# --- Users ------------------------------------------------------------------
in_chroot getent group tessaly-teachers >/dev/null && pass "group tessaly-teachers made" || fail "no group tessaly-teachers"
in_chroot useradd -m -s /bin/bash -G tessaly-teachers teacher || fail "useradd teacher"
in_chroot useradd -m -s /bin/bash pupil || fail "useradd pupil"
# What lies below the install root, but for the folders users may write.
snapshot() {
    (cd "$opt" && find . \( -path ./users/teachers -o -path './modules/*/libalgt' -o -path './modules/*/libgeomt' \) -prune -o \
        -printf '%p %y %s %m %u %g %T@\n' | sort)
}
snapshot >"$work/tree-before.txt"

# Runs a program of a menu entry as a user: run_entry USER ENTRY [VAR=value ...]
exec_of() { sed -n 's/^Exec=//p' "$chroot_root/usr/share/applications/tessaly-$1.desktop"; }
run_entry() {
    local user=$1 entry=$2 settings=()
    shift 2
    while (($#)) && [[ $1 != -- ]]; do settings+=("$1"); shift; done
    (($#)) && shift
    in_net chroot "$chroot_root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
        HOME="/home/$user" XDG_RUNTIME_DIR="/tmp/run-$user" QT_QPA_PLATFORM=offscreen \
        QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox" \
        "${settings[@]}" timeout 300 $(exec_of "$entry") "$@"
}
for user in teacher pupil; do
    in_chroot install -d -m 700 -o "$user" -g "$user" "/tmp/run-$user"
done
shots=$build/package-check-shots
rm -rf "$shots"
mkdir -p "$shots"

# Coursewright: a teacher logs in.
run_entry teacher coursewright TESSALY_WINDOW_PICTURE=/tmp/run-teacher/coursewright.png \
    TESSALY_WINDOW_PICTURE_DELAY=25000 TESSALY_WINDOW_PICTURE_KEYS=$'Алгебра\tВчитель Тест\n' \
    >>"$log" 2>&1
teacher_folder=$opt/users/teachers/Алгебра/Вчитель\ Тест
[[ -d $teacher_folder/blessons/tessaly/libalgt/kr ]] && pass "Coursewright logged a teacher in" ||
    fail "Coursewright: no teacher's folder after the login"
owner=$(in_chroot stat -c %U:%G "/opt/tessaly/users/teachers/Алгебра/Вчитель Тест")
[[ $owner == teacher:tessaly-teachers ]] || fail "the teacher's folder is $owner's"
cp "$chroot_root/tmp/run-teacher/coursewright.png" "$shots/coursewright-offscreen.png" 2>/dev/null ||
    fail "Coursewright drew no picture of its window"

# Tutelary: its login.
run_entry pupil tutelary TESSALY_WINDOW_PICTURE=/tmp/run-pupil/tutelary.png TESSALY_WINDOW_PICTURE_DELAY=4000 \
    >>"$log" 2>&1
cp "$chroot_root/tmp/run-pupil/tutelary.png" "$shots/tutelary-login.png" 2>/dev/null &&
    pass "Tutelary showed its login ($shots/tutelary-login.png)" || fail "Tutelary drew no login"

# Stepwell before anyone logged in: says so and ends.
run_entry pupil stepwell TESSALY_MESSAGE_LOG=/tmp/run-pupil/stepwell.log >>"$log" 2>&1
need=$(sed -n 's/.*key="needPerson" val="\([^"]*\)".*/\1/p' "$opt/kernel/data/lang/ua/stepwell.lng")
grep -qF -- "$need" "$chroot_root/tmp/run-pupil/stepwell.log" 2>/dev/null && pass "Stepwell before a login: \"$need\"" ||
    fail "Stepwell before a login did not say \"$need\""

# A task link of Coursewright starts Stepwell; the task begun, an own step
# checked by the kernel and saved: Stepwell hands the solved task back to
# Coursewright, which writes it into its file in libalgt. Driven through
# Qt's VNC platform (qt6-qpa-plugins) as a user's hands would: Coursewright
# on port 15901 (its -platform argument), the Stepwell it starts on 15902
# (the environment it passes on). The viewer is python3's standard library.
# Both are installed only now, after the checks of what the package brings.
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends python3-minimal \
    qt6-qpa-plugins >>"$log" 2>&1 || fail "python3-minimal and qt6-qpa-plugins for the viewer"
cp "$here/package-check-vnc.py" "$chroot_root/tmp/package/vnc.py"
vnc() {
    in_net chroot "$chroot_root" /usr/sbin/runuser -u teacher -- /usr/bin/env VNC_FAIL_SHOT="/tmp/run-teacher/$1-failed.png" \
        python3 /tmp/package/vnc.py "${@:2}"
}
task_file=$opt/modules/tessaly/libalgt/tasks/task_1.xml
run_entry teacher coursewright QT_QPA_PLATFORM=vnc:size=1024x768:port=15902 \
    TESSALY_MESSAGE_LOG=/tmp/run-teacher/messages.log -- -platform vnc:size=1024x768:port=15901 >>"$log" 2>&1 &
coursewright_pid=$!
# The login (its label "Категорія"), a Latin category and name typed, "Гаразд";
# the frame's menu bar; the library tree scrolled to its end, the libalgt
# task "1. Лінійне рівняння" opened (its heading), its link to Stepwell.
# Stepwell: the task's heading; "Почати розв'язування" ("Запишемо умову:"),
# a right click on the step's "=", "Виконати крок самостійно", "x=5",
# "Перевірити крок" ("Отримуємо:"), "Зберегти й надіслати".
scroll=()
for _ in 1 2 3 4 5 6 7 8; do scroll+=(click 295 700); done
# (The screen is black where no window is: a window's region is first
# waited for to turn light, then for its text.)
if vnc coursewright connect 15901 120 waitnot 345 305 55 15 400 120 wait 345 305 55 15 20 30 \
        shot /tmp/run-teacher/1-login.png click 527 312 type Algebra key Tab type "Teacher Test" click 533 372 \
        waitnot 0 0 560 22 6000 120 wait 0 0 560 22 300 30 sleep 5000 "${scroll[@]}" sleep 2000 \
        shot /tmp/run-teacher/2-frame.png click 104 607 wait 330 45 290 25 150 60 \
        shot /tmp/run-teacher/3-task-page.png click 460 140 &&
    vnc stepwell connect 15902 120 waitnot 650 68 85 15 600 120 wait 650 68 85 15 30 30 \
        shot /tmp/run-teacher/4-stepwell.png \
        click 163 40 wait 381 211 130 15 30 60 click 481 243 right click 225 40 type x=5 click 194 40 \
        wait 381 341 85 15 30 60 shot /tmp/run-teacher/5-checked.png click 27 40; then
    pass "Coursewright's task link started Stepwell; the task begun, the own step checked"
else
    fail "Coursewright's task link to Stepwell (screens in $shots)"
fi
for _ in $(seq 30); do grep -q 'result="2"' "$task_file" && break; sleep 1; done
grep -q 'result="2"' "$task_file" && pass "the solved task written back into libalgt, its own step checked by the kernel" ||
    fail "no checked step written back into $task_file"
cp "$chroot_root"/tmp/run-teacher/*.png "$shots/" 2>/dev/null
end_programs
wait "$coursewright_pid" 2>/dev/null

snapshot >"$work/tree-after.txt"
changed=$(diff "$work/tree-before.txt" "$work/tree-after.txt" | grep '^[<>]')
[[ -z $changed ]] && pass "nothing written below /opt/tessaly but the teachers' and the task libraries" ||
    fail "written below /opt/tessaly: $changed"

# --- The room's files over upgrade, removal and purge --------------------------
in_chroot /opt/tessaly/kernel/bin/tessaly-school-setup /opt/tessaly --teacher-computer pc1 >>"$log" 2>&1 ||
    fail "tessaly-school-setup --teacher-computer pc1"
# A lesson the teacher saved, a task saved into libalgt (a file and its toc.xml
# entry, as Coursewright files one) and a package task the teacher rewrote.
lesson=$teacher_folder/blessons/tessaly/lesson_1.xml
libalgt=$opt/modules/tessaly/libalgt
as_teacher() { chroot "$chroot_root" /usr/sbin/runuser -u teacher -- "$@"; }
as_teacher sh -c 'cat > "$1"' _ "/opt/tessaly/users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/lesson_1.xml" <<'EOF' ||
<?xml version="1.0" encoding="UTF-8"?>
<LESSON title="Лінійні рівняння"/>
EOF
    fail "the teacher cannot save a lesson"
as_teacher sh -c 'cat > "$1"' _ /opt/tessaly/modules/tessaly/libalgt/tasks/task_3.xml <<'EOF' ||
<?xml version="1.0" encoding="UTF-8"?>
<TASK><TEXT>Задача вчителя</TEXT></TASK>
EOF
    fail "the teacher cannot save a task into libalgt"
as_teacher sed -i 's|</THEMES></THEME></TOC>|<TASK file="modules/tessaly/libalgt/tasks/task_3.xml" title="Задача 3" num="3"/></THEMES></THEME><THEME title="Нова тема"><THEMES><TASK file="modules/tessaly/libalgt/tasks/task_4.xml" title="Задача 4" num="4"/></THEMES></THEME></TOC>|' \
    /opt/tessaly/modules/tessaly/libalgt/toc.xml || fail "the teacher cannot write libalgt/toc.xml"
as_teacher cp /opt/tessaly/modules/tessaly/libalgt/tasks/task_3.xml /opt/tessaly/modules/tessaly/libalgt/tasks/task_4.xml
as_teacher sh -c 'echo "<!-- переписано -->" >> /opt/tessaly/modules/tessaly/libalgt/tasks/task_1.xml' ||
    fail "the teacher cannot rewrite a library task"
cp "$libalgt/toc.xml" "$work/toc-teacher.xml"
cp "$libalgt/tasks/task_1.xml" "$work/task_1-teacher.xml"

check_kept() {
    local when=$1
    [[ -f $lesson ]] || fail "$when: the lesson is gone"
    for task in task_3 task_4; do
        [[ -f $libalgt/tasks/$task.xml ]] || fail "$when: the teacher's $task.xml is gone"
        grep -qF "tasks/$task.xml" "$libalgt/toc.xml" 2>/dev/null || fail "$when: toc.xml no longer lists $task.xml"
    done
    grep -qF 'title="Нова тема"' "$libalgt/toc.xml" 2>/dev/null || fail "$when: the teacher's theme is gone"
    cmp -s "$libalgt/tasks/task_1.xml" "$work/task_1-teacher.xml" || fail "$when: the teacher's task_1.xml is gone"
    grep -qxF '"TeacherComputer"="pc1"' "$hive" 2>/dev/null || fail "$when: TeacherComputer is not pc1"
}

# A higher version: the same files, the version raised.
upgrade=$work/upgrade
dpkg-deb -R "$deb" "$upgrade"
version=$(sed -n 's/^Version: //p' "$upgrade/DEBIAN/control")
sed -i "s/^Version: .*/Version: $version.1/" "$upgrade/DEBIAN/control"
dpkg-deb --root-owner-group -b "$upgrade" "$chroot_root/tmp/package/tessaly_$version.1.deb" >/dev/null
if in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/tmp/package/tessaly_$version.1.deb" >>"$log" 2>&1; then
    [[ $(in_chroot dpkg-query -W -f='${Version}' tessaly) == "$version.1" ]] || fail "the upgrade left another version"
    check_kept "after the upgrade"
    check_hive
    [[ $(in_chroot stat -c %G /opt/tessaly/modules/tessaly/libalgt/tasks/task_1.xml) == tessaly-teachers ]] ||
        fail "after the upgrade: libalgt not the teachers'"
    pass "upgrade to $version.1"
else
    tail -n 20 "$log"
    fail "upgrade to $version.1"
fi
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tessaly >>"$log" 2>&1 || fail "apt-get remove"
check_kept "after the removal"
[[ -e $opt/kernel/bin/Coursewright ]] && fail "the removal left the programs"
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$package" >>"$log" 2>&1 ||
    { tail -n 20 "$log"; fail "install after the removal"; }
check_kept "after the install again"
check_hive
pass "removal and install again"
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tessaly >>"$log" 2>&1 || fail "apt-get purge"
[[ -e $hive ]] && fail "the purge left the machine hive"
[[ -f $lesson ]] || fail "the purge took the teacher's lesson"
in_chroot getent group tessaly-teachers >/dev/null || fail "the purge took the teachers' group"
[[ -e $chroot_root/var/lib/tessaly ]] && fail "the purge left /var/lib/tessaly"
pass "purge: no machine hive; the teachers' files and group stay"

cp "$log" "$build/package-check.log"
echo "$failures failure(s); the chroot's log: $build/package-check.log"
exit $((failures > 0))
