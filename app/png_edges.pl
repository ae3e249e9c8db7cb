#!/usr/bin/perl
# png_edges.pl FILE.png WIDTH HEIGHT R,G,B: exits 0 when FILE is a PNG of that size in which no
# pixel of its four edges has the colour R,G,B (the colour behind everything, seen wherever no
# picture reaches); otherwise says what it found.
use strict;
use warnings;
use Compress::Zlib;

my ($file, $width, $height, $colour) = @ARGV;
my @bare = split /,/, $colour;
open(my $in, '<:raw', $file) or die "cannot read $file: $!\n";
local $/;
my $png = <$in>;
die "$file is not a PNG\n" unless substr($png, 0, 8) eq "\x89PNG\r\n\x1a\n";

my ($w, $h, $depth, $type, $interlace, $idat) = (0, 0, 0, 0, 0, '');
my $at = 8;
while ($at + 8 <= length $png) {
    my ($length, $kind) = unpack('N a4', substr($png, $at, 8));
    my $data = substr($png, $at + 8, $length);
    ($w, $h, $depth, $type, undef, undef, $interlace) = unpack('N N C C C C C', $data) if $kind eq 'IHDR';
    $idat .= $data if $kind eq 'IDAT';
    $at += 12 + $length;
}
die "$file is ${w}x$h, not ${width}x$height\n" unless $w == $width && $h == $height;
my %channels = (2 => 3, 6 => 4);
die "$file: only 8-bit RGB or RGBA without interlacing is read here\n"
    unless $depth == 8 && $channels{$type} && !$interlace;
my $bpp = $channels{$type};
my $pixels = uncompress($idat);
die "$file: its image data does not decode\n" unless defined $pixels;

# Undoes each row's filter; keeps the rows as lists of bytes.
my $stride = $w * $bpp;
my @previous = (0) x $stride;
my @rows;
for my $y (0 .. $h - 1) {
    my $filter = ord substr($pixels, $y * ($stride + 1), 1);
    my @row = unpack('C*', substr($pixels, $y * ($stride + 1) + 1, $stride));
    for my $i (0 .. $stride - 1) {
        my $left = $i >= $bpp ? $row[$i - $bpp] : 0;
        my $up = $previous[$i];
        my $corner = $i >= $bpp ? $previous[$i - $bpp] : 0;
        my $add = 0;
        if ($filter == 1) { $add = $left }
        elsif ($filter == 2) { $add = $up }
        elsif ($filter == 3) { $add = int(($left + $up) / 2) }
        elsif ($filter == 4) {
            my $p = $left + $up - $corner;
            my ($pa, $pb, $pc) = (abs($p - $left), abs($p - $up), abs($p - $corner));
            $add = $pa <= $pb && $pa <= $pc ? $left : $pb <= $pc ? $up : $corner;
        }
        $row[$i] = ($row[$i] + $add) & 255;
    }
    push @rows, [@row];
    @previous = @row;
}

my $bare = 0;
my $first = '';
my $look = sub {
    my ($x, $y) = @_;
    my $p = $rows[$y];
    my @c = @$p[$x * $bpp .. $x * $bpp + 2];
    if ($c[0] == $bare[0] && $c[1] == $bare[1] && $c[2] == $bare[2]) {
        $first ||= "($x,$y)";
        $bare++;
    }
};
for my $x (0 .. $w - 1) { $look->($x, 0); $look->($x, $h - 1) }
for my $y (0 .. $h - 1) { $look->(0, $y); $look->($w - 1, $y) }
die "$file: $bare edge pixels show the bare backdrop, the first at $first\n" if $bare;
exit 0;
