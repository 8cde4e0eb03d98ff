#!/usr/bin/perl
# Peer benchmark: intersect two range lists with Set::IntSpan
# (Debian package libset-intspan-perl).
# usage: perl peer_intspan.pl A_FILE B_FILE [OUT_FILE]
# Reads both files, parses both lists, intersects them and writes the
# result (Set::IntSpan's run list, pairs as "x-y") plus a newline to
# OUT_FILE, or to stdout when OUT_FILE is absent.
use strict;
use warnings;
use Set::IntSpan;

@ARGV >= 2 or die "usage: perl peer_intspan.pl A_FILE B_FILE [OUT_FILE]\n";
my ($a_path, $b_path, $out_path) = @ARGV;

sub slurp {
    my ($path) = @_;
    open(my $fh, '<:raw', $path) or die "$path: $!\n";
    local $/;
    my $text = <$fh>;
    close $fh;
    $text =~ s/\s+\z//;
    return $text;
}

my $a = Set::IntSpan->new(slurp($a_path));
my $b = Set::IntSpan->new(slurp($b_path));
my $text = $a->intersect($b)->run_list . "\n";

my $out = \*STDOUT;
if (defined $out_path) {
    open($out, '>:raw', $out_path) or die "$out_path: $!\n";
}
binmode $out;
print {$out} $text;
close $out or die "write: $!\n";
