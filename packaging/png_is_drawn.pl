#!/usr/bin/perl
# png_is_drawn.pl FILE.png WIDTH HEIGHT: exits 0 when FILE is a PNG of that size whose pixels are
# not all one colour (more than a handful of distinct bytes in the decoded image data).
use strict;
use warnings;
use Compress::Zlib;

my ($file, $width, $height) = @ARGV;
open(my $in, '<:raw', $file) or die "cannot read $file: $!\n";
local $/;
my $png = <$in>;
die "$file is not a PNG\n" unless substr($png, 0, 8) eq "\x89PNG\r\n\x1a\n";

my ($w, $h, $depth, $type, $idat) = (0, 0, 0, 0, '');
my $at = 8;
while ($at + 8 <= length $png) {
    my ($length, $kind) = unpack('N a4', substr($png, $at, 8));
    my $data = substr($png, $at + 8, $length);
    ($w, $h, $depth, $type) = unpack('N N C C', $data) if $kind eq 'IHDR';
    $idat .= $data if $kind eq 'IDAT';
    $at += 12 + $length;
}
die "$file is ${w}x$h, not ${width}x$height\n" unless $w == $width && $h == $height;
my $pixels = uncompress($idat);
die "$file: its image data does not decode\n" unless defined $pixels;
my %seen;
$seen{$_} = 1 for unpack('C*', $pixels);
my $distinct = keys %seen;
die "$file looks blank: only $distinct distinct bytes\n" if $distinct < 32;
exit 0;
