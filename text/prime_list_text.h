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

// The renderer of RenderPrimeList, fed the primes of the range in runs of any
// length, so that a listing of any size can be written piece by piece in
// bounded memory. Each run's text continues the layout of the text before it
// (line counts inside a group, group separators, the shared first line), so
// the pieces put together are byte for byte the listing of the whole list.
// Reads firstClass and lastClass of the request from QueryState; uses
// DecimalLimbs between runs, so nothing else may format numbers meanwhile.
class ListingRenderer {
 public:
  explicit ListingRenderer(bool noLineBreaks);

  // Writes the text of the next run [first, last) at cursor (a buffer of
  // spaces with room for 11 characters a prime and 9 more) and returns the
  // position after its last number. No terminator is stored.
  char* Render(const uint32_t* first, const uint32_t* last, char* cursor);

 private:
  const bool noLineBreaks_;
  bool started_ = false;
  uint32_t class_;       // digit class of the group being written
  uint32_t onLine_ = 0;  // its numbers on the current line; 0 before its first
  uint32_t prev_ = 0;    // the last prime written
};

// Turns each single line feed into a space and keeps the pairs "\n\n", in
// place: a listing with line breaks becomes the one without. Returns text.
char* NewlinesToSpaces(char* text);

}  // namespace taravel
