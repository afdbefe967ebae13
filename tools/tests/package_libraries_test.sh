#!/usr/bin/env bash
# The package's keeping of what teachers saved into the task libraries (the
# maintainer scripts' functions), over a scratch root: kept aside before an
# upgrade and put back after it, the tasks teachers added listed again in the
# new version's toc.xml under their themes (nested themes made where the new
# table lacks them), a package task a teacher rewrote kept as rewritten, the
# new version's own entries and tasks kept; kept aside before a removal and
# put back once the package's files are gone.
#
# Usage: package_libraries_test.sh <configured libraries.sh>
set -u
functions="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
check() { if ! eval "$2"; then echo "FAIL: $1"; failures=$((failures + 1)); fi; }

# shellcheck source=/dev/null
. "$functions"
root="$tmp/opt/tessaly"
state="$tmp/state"
kept="$state/kept"
libalgt="$root/modules/tessaly/libalgt"
mkdir -p "$libalgt/tasks" "$root/modules/tessaly/libgeomt" "$state"

# The version installed, and its md5sums as dpkg keeps them.
install_version() {  # install_version <extra entry> <extra task number>
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<TOC><THEME title="Рівняння"><THEMES><TASK file="modules/tessaly/libalgt/tasks/task_1.xml" title="Лінійне рівняння" num="1"/><TASK file="modules/tessaly/libalgt/tasks/task_2.xml" title="Квадратне рівняння" num="2"/>%s</THEMES></THEME></TOC>\n' "$1" >"$libalgt/toc.xml"
    echo '<TASK>перша</TASK>' >"$libalgt/tasks/task_1.xml"
    echo '<TASK>друга</TASK>' >"$libalgt/tasks/task_2.xml"
    [[ -z $2 ]] || echo "<TASK>пакетна $2</TASK>" >"$libalgt/tasks/task_$2.xml"
    echo '<?xml version="1.0"?><TOC/>' >"$root/modules/tessaly/libgeomt/toc.xml"
    (cd / && find "${root#/}" -type f -exec md5sum {} + | sort -k2) >"$tmp/md5sums"
}
install_version "" ""

# A teacher's work: a task added to the theme, one in nested new themes
# (whose titles hold an apostrophe and a quotation mark), a package task
# rewritten.
echo '<TASK>вчителева 3</TASK>' >"$libalgt/tasks/task_3.xml"
echo '<TASK>вчителева 4</TASK>' >"$libalgt/tasks/task_4.xml"
sed -i 's|</THEMES></THEME></TOC>|<TASK file="modules/tessaly/libalgt/tasks/task_3.xml" title="Задача 3" num="3"/></THEMES></THEME><THEME title="Прем'"'"'єра"><THEMES><THEME title="Вкладена \&quot;тема\&quot;"><THEMES><TASK file="modules/tessaly/libalgt/tasks/task_4.xml" title="Задача 4" num="4"/></THEMES></THEME></THEMES></THEME></TOC>|' "$libalgt/toc.xml"
echo '<TASK>перша, переписана</TASK>' >"$libalgt/tasks/task_1.xml"
cp "$libalgt/toc.xml" "$tmp/teacher-toc.xml"

well_formed() { python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$1" 2>/dev/null; }
count() { grep -o -- "$1" "$2" | wc -l; }

# An upgrade: the new version brings its own task_5 and a toc.xml listing it.
keep_libraries "$tmp/md5sums"
install_version '<TASK file="modules/tessaly/libalgt/tasks/task_5.xml" title="Нова пакетна" num="5"/>' 5
restore_libraries
toc="$libalgt/toc.xml"
check "the merged toc.xml is well-formed" 'well_formed "$toc"'
for n in 1 2 3 4 5; do
    check "toc.xml lists task_$n once" '[[ $(count "tasks/task_$n.xml" "$toc") == 1 ]]'
done
check "task_3 stays in its theme" 'python3 - "$toc" <<EOF
import sys, xml.dom.minidom
d = xml.dom.minidom.parse(sys.argv[1])
def theme_of(file):
    for t in d.getElementsByTagName("TASK"):
        if t.getAttribute("file").endswith(file):
            p, titles = t.parentNode, []
            while p.nodeType == p.ELEMENT_NODE:
                if p.tagName == "THEME":
                    titles.insert(0, p.getAttribute("title"))
                p = p.parentNode
            return titles
assert theme_of("task_3.xml") == ["Рівняння"], theme_of("task_3.xml")
assert theme_of("task_4.xml") == ["Прем'"'"'єра", "Вкладена \"тема\""], theme_of("task_4.xml")
assert theme_of("task_5.xml") == ["Рівняння"]
assert len(d.getElementsByTagName("THEME")) == 3
EOF'
check "the rewritten task_1 is the teacher's" 'grep -q "переписана" "$libalgt/tasks/task_1.xml"'
check "the new version's task_5 is in place" 'grep -q "пакетна 5" "$libalgt/tasks/task_5.xml"'
check "the added tasks stay" '[[ -f $libalgt/tasks/task_3.xml && -f $libalgt/tasks/task_4.xml ]]'
check "a restore twice changes nothing" 'cp "$toc" "$tmp/once.xml"; restore_libraries; cmp -s "$toc" "$tmp/once.xml"'
rm -rf "$kept"

# A removal: the package's files go; what teachers added or changed comes back.
cp "$toc" "$tmp/teacher-toc.xml"
cp -a "$libalgt" "$tmp/teacher-libalgt"
rm -rf "$libalgt" && mkdir -p "$libalgt/tasks"
install_version '<TASK file="modules/tessaly/libalgt/tasks/task_5.xml" title="Нова пакетна" num="5"/>' 5
rm -rf "$libalgt" && cp -a "$tmp/teacher-libalgt" "$libalgt"
keep_libraries "$tmp/md5sums"
rm -f "$toc" "$libalgt"/tasks/task_[125].xml "$root/modules/tessaly/libgeomt/toc.xml"
restore_libraries
check "after the removal: the teacher's toc.xml back whole" 'cmp -s "$toc" "$tmp/teacher-toc.xml"'
check "after the removal: the rewritten task_1 back" 'grep -q "переписана" "$libalgt/tasks/task_1.xml"'
check "after the removal: the package's own files gone" '[[ ! -e $libalgt/tasks/task_2.xml && ! -e $libalgt/tasks/task_5.xml && ! -e $root/modules/tessaly/libgeomt/toc.xml ]]'
check "after the removal: the added tasks stay" '[[ -f $libalgt/tasks/task_3.xml && -f $libalgt/tasks/task_4.xml ]]'

((failures == 0)) && echo "all passed"
exit $((failures > 0))
