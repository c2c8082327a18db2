// The text of a listing and its exact size in advance.
//
// Layout: the primes in increasing order, one group per digit class. Inside
// a group one separator between numbers: a line feed after every
// PerLine[class]-th number of the group (when line breaks are wanted), else a
// space. Between groups an empty line ("\n\n"), except a single space between
// the one- and two-digit groups, which share the first line. Nothing after the
// last number.
//
// EstimateOutputSize computes the size from pi values alone, before a single
// prime is collected; RenderPrimeList writes exactly that many characters,
// following the primes with base-10000 limbs to which it adds each gap, so it
// never divides while it walks the list.
#pragma once
#include <cstdint>

namespace taravel {

// chars: length of the listing of the current request (without terminator);
// lines: its number of lines with line breaks. For a single number >= 2,
// 63 and 0 (the room of the factorization sentence). Sets QueryState's
// firstClass and lastClass when the range holds primes.
void EstimateOutputSize(uint32_t* chars, uint32_t* lines);

// Writes the listing into dst, which holds chars + 1 spaces; noLineBreaks
// keeps each group on one line. For a single number copies the 64 bytes of
// FactorText. Needs CollectPrimes for the same request. Returns dst.
char* RenderPrimeList(char* dst, bool noLineBreaks);

// Turns each single line feed into a space and keeps the pairs "\n\n", in
// place: a listing with line breaks becomes the one without. Returns text.
char* NewlinesToSpaces(char* text);

}  // namespace taravel
