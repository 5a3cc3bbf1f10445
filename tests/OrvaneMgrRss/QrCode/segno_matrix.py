#!/usr/bin/env python3
# Prints the module matrix segno makes at level L, mask 3 and the given version for the
# given segments, each MODE:HEX (MODE "numeric", "alphanumeric" or "byte", HEX its bytes):
# one line per row, 1 for a dark module.
import sys

import segno
from segno import consts, encoder

# segno 1.4 adds 8 zero bits after a terminator that ends on a codeword boundary, where the
# standard adds none (and the pad codewords follow at once); use the standard's rule.
_padding_bits = encoder.write_padding_bits


def _standard_padding_bits(buff, version, length):
    if length % 8:
        _padding_bits(buff, version, length)


encoder.write_padding_bits = _standard_padding_bits

MODES = {"numeric": consts.MODE_NUMERIC, "alphanumeric": consts.MODE_ALPHANUMERIC, "byte": consts.MODE_BYTE}

segments = []
for arg in sys.argv[2:]:
    mode, hex_bytes = arg.split(":")
    data = bytes.fromhex(hex_bytes)
    segments.append((data if mode == "byte" else data.decode("ascii"), MODES[mode]))
symbol = segno.make(segments, version=int(sys.argv[1]), error="l", mask=3, boost_error=False, micro=False)
for row in symbol.matrix_iter(scale=1, border=0):
    print("".join("1" if dark else "0" for dark in row))
