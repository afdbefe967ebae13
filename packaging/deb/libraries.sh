# The task libraries teachers write into: a task a sibling program hands to
# Coursewright is saved into modules/<module>/libalgt or libgeomt (its file,
# or a package file rewritten) and listed in the library's toc.xml, which is
# a file of the package. dpkg replaces such files on upgrade and deletes them
# on removal, so the maintainer scripts keep the libraries aside and put back
# what teachers added or changed, as the md5sums of the version that was
# installed tell: every other file, and toc.xml merged, the new version's
# with the entries naming the tasks it lacks.
root=@TESSALY_PACKAGE_ROOT@
state=/var/lib/tessaly
kept=$state/kept

# keep_libraries MD5SUMS
keep_libraries() {
    rm -rf "$kept"
    mkdir -p "$kept/tree"
    cp "$1" "$kept/md5sums"
    for library in "$root"/modules/*/libalgt "$root"/modules/*/libgeomt; do
        [ -d "$library" ] || continue
        mkdir -p "$kept/tree${library%/*}"
        cp -a "$library" "$kept/tree${library%/*}/"
    done
}

# The toc.xml at $1 gets the entries of the kept toc.xml at $2 that name a
# task file present under the root and not listed at $1, each under the
# theme of the same titles (made where it is missing).
merge_toc() {
    perl - "$1" "$2" "$root" <<'PERL'
use strict;
use warnings;
my ($into, $from, $root) = @ARGV;
sub slurp {
    my ($path) = @_;
    open(my $in, '<', $path) or die "$path: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    return $text;
}
my $tag = qr{<(/?)([A-Za-z_][\w.:-]*)((?:[^>"']|"[^"]*"|'[^']*')*?)(/?)>};
sub title { my ($attrs) = @_; return $attrs =~ /\stitle\s*=\s*("[^"]*"|'[^']*')/ ? $1 : '""'; }
sub themes { return map { $_->[1] } grep { $_->[0] eq 'THEME' } @_; }
my $text = slurp($into);
my $kept = slurp($from);
my %listed;
$listed{$1} = 1 while $text =~ /<TASK\b[^>]*?\sfile\s*=\s*"([^"]*)"/g;

# The entries to carry, with the titles of the themes around them.
my (@carry, @open);
while ($kept =~ /$tag/g) {
    my ($close, $name, $attrs, $empty) = ($1, $2, $3, $4);
    my $element = substr($kept, $-[0], $+[0] - $-[0]);
    if ($name eq 'TASK' && !$close) {
        my ($file) = $attrs =~ /\sfile\s*=\s*"([^"]*)"/;
        if (defined $file && !$listed{$file} && -f "$root/$file") {
            $listed{$file} = 1;
            $element .= $1 if !$empty && $kept =~ /\G(.*?<\/TASK>)/sgc;
            my @titles = themes(@open);
            push @carry, [\@titles, $element];
        }
        next if $empty;
    }
    if (!$close && !$empty) { push @open, [$name, title($attrs)]; }
    elsif ($close) { pop @open; }
}
exit 0 unless @carry;

# Where each theme's entries end in the new table (its THEMES container's
# closing tag; the root's own closing tag for the top).
my (%end, @path);
@open = ();
while ($text =~ /$tag/g) {
    my ($close, $name, $attrs, $empty) = ($1, $2, $3, $4);
    if (!$close && !$empty) { push @open, [$name, title($attrs)]; next; }
    next unless $close;
    pop @open;
    if (!@open) { $end{''} = $-[0]; }
    elsif ($name eq 'THEMES' && $open[-1][0] eq 'THEME') { $end{join("\x1f", themes(@open))} //= $-[0]; }
}
die "$into: no table of contents\n" unless defined $end{''};

# Each entry goes to its theme; missing themes are made, once each.
my %at;    # end offset => tree of what goes there
for my $item (@carry) {
    my ($titles, $element) = @$item;
    my $known = @$titles;
    $known-- while $known > 0 && !defined $end{join("\x1f", @$titles[0 .. $known - 1])};
    my $offset = $end{join("\x1f", @$titles[0 .. $known - 1])};
    my $node = $at{$offset} //= {entries => [], themes => [], named => {}};
    for my $title (@$titles[$known .. $#$titles]) {
        if (!$node->{named}{$title}) {
            $node->{named}{$title} = {entries => [], themes => [], named => {}};
            push @{$node->{themes}}, $title;
        }
        $node = $node->{named}{$title};
    }
    push @{$node->{entries}}, $element;
}
sub render {
    my ($node) = @_;
    my $out = join('', @{$node->{entries}});
    $out .= "<THEME title=$_><THEMES>" . render($node->{named}{$_}) . '</THEMES></THEME>' for @{$node->{themes}};
    return $out;
}
for my $offset (sort { $b <=> $a } keys %at) {
    substr($text, $offset, 0) = render($at{$offset});
}
open(my $out, '>', "$into.merging") or die "$into.merging: $!\n";
print $out $text or die "$into.merging: $!\n";
close $out or die "$into.merging: $!\n";
rename("$into.merging", $into) or die "$into: $!\n";
PERL
}

# restore_libraries: what teachers added or changed, back from the kept copy.
restore_libraries() {
    [ -d "$kept/tree" ] || return 0
    # Files first, so that the merged tables name tasks that are there.
    for pass in files tables; do
        (cd "$kept/tree" && find . -type f) | while IFS= read -r file; do
            file=${file#./}
            case "$file" in
            */toc.xml) [ "$pass" = tables ] || continue ;;
            *) [ "$pass" = files ] || continue ;;
            esac
            sum=$(md5sum < "$kept/tree/$file")
            if grep -Fxq -- "${sum%% *}  $file" "$kept/md5sums"; then
                continue # as the package had it
            fi
            if [ "$pass" = tables ] && [ -f "/$file" ]; then
                merge_toc "/$file" "$kept/tree/$file"
            elif ! cmp -s "$kept/tree/$file" "/$file"; then
                mkdir -p "/${file%/*}"
                cp -p "$kept/tree/$file" "/$file"
            fi
        done
    done
}
