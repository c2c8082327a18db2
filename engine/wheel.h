// The wheel of 30: the eight residues prime to 30 and the tables that map
// numbers to positions among the wheel numbers.
//
// pos(x) = 8 * (x / 30) + WheelSlot[x % 30] is the index of the wheel number
// x among all wheel numbers (1, 7, 11, 13, ...); wc(n) is the count of wheel
// numbers in 1..n.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace taravel {

inline constexpr uint32_t WheelResidues[8] = {1, 7, 11, 13, 17, 19, 23, 29};
inline constexpr uint32_t WheelGaps[8] = {6, 4, 2, 4, 2, 4, 6, 2};

// Slot of the first residue >= r, which is also the number of residues < r.
inline constexpr uint32_t WheelSlot[30] = {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4,
                                           4, 4, 4, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7};

// [s][j]: bytes from r * w to r * (w + WheelGaps[j]) for r = WheelResidues[s]
// and w a wheel number in slot j; each row sums to 8 * r.
inline constexpr uint32_t WheelStepBase[8][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},         {12, 7, 4, 7, 4, 7, 12, 3},
    {18, 12, 6, 11, 6, 12, 18, 5},    {21, 14, 7, 13, 7, 14, 21, 7},
    {27, 18, 9, 19, 9, 18, 27, 9},    {30, 20, 10, 21, 10, 20, 30, 11},
    {36, 25, 12, 25, 12, 25, 36, 13}, {47, 31, 15, 31, 15, 31, 47, 15}};

// Position of the wheel number x.
inline uint32_t WheelPosition(uint32_t x) {
  return 8 * (x / 30) + WheelSlot[x % 30];
}

// Number of wheel numbers in 1..n.
inline uint32_t WheelCount(uint32_t n) {
  const uint32_t r = n % 30;
  const uint32_t slot = WheelSlot[r];
  return 8 * (n / 30) + slot + (WheelResidues[slot] == r ? 1 : 0);
}

// A sieve keeps one 0/1 flag byte per wheel number, eight per turn of 30
// numbers. The flags of one turn, read as one little-endian word:
static_assert(std::endian::native == std::endian::little,
              "the flag scans read eight flag bytes as one little-endian word");
inline uint64_t LoadTurnFlags(const uint8_t* flags, uint32_t turn) {
  uint64_t word;
  std::memcpy(&word, flags + 8 * turn, sizeof word);
  return word;
}

// The number of candidates in a turn: the byte sum of its eight 0/1 flags.
inline uint32_t CandidatesInTurn(uint64_t flags) {
  return static_cast<uint32_t>((flags * 0x0101010101010101ull) >> 56);
}

}  // namespace taravel
