#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Peer benchmark: Perl's Set::IntSpan (Debian: libset-intspan-perl) doing
# mirdal's job.
# usage: perl peer_intspan.pl OPERATION A_FILE B_FILE OUT_FILE [REPEATS]
#   OPERATION: intersect or exclude (the values of A that B lacks)
# One job is: read both files, parse both lists, combine them, write the
# result (Set::IntSpan's run list, pairs as "x-y") and a line break to
# OUT_FILE. The job runs REPEATS times (default 1) inside this process, so
# perl's start-up is not timed; one line of JSON goes to stdout with the
# seconds of every job, in order.
use strict;
use warnings;
use Set::IntSpan;
use Time::HiRes qw(clock_gettime CLOCK_MONOTONIC);

my ($operation, $a_path, $b_path, $out_path, $repeats) = @ARGV;
$repeats //= 1;
my %combine = (
    intersect => sub { $_[0]->intersect($_[1]) },
    exclude   => sub { $_[0]->diff($_[1]) },
);
defined $out_path && $combine{$operation} && $repeats >= 1
    or die "usage: perl peer_intspan.pl intersect|exclude A_FILE B_FILE OUT_FILE [REPEATS]\n";

sub slurp {
    my ($path) = @_;
    open(my $fh, '<:raw', $path) or die "$path: $!\n";
    local $/;
    my $text = <$fh>;
    close $fh;
    $text =~ s/\s+\z//;
    return $text;
}

my @seconds;
for (1 .. $repeats) {
    my $start = clock_gettime(CLOCK_MONOTONIC);
    my $a = Set::IntSpan->new(slurp($a_path));
    my $b = Set::IntSpan->new(slurp($b_path));
    my $text = $combine{$operation}->($a, $b)->run_list . "\n";
    open(my $out, '>:raw', $out_path) or die "$out_path: $!\n";
    print {$out} $text;
    close $out or die "write: $!\n";
    push @seconds, clock_gettime(CLOCK_MONOTONIC) - $start;
}
print '{"program":"Set::IntSpan","operation":"', $operation, '","seconds":[',
    join(',', map { sprintf '%.9f', $_ } @seconds), "]}\n";
