/* Veltrum: signed big integers and large primes behind a plain C interface.
 *
 * Numbers are objects reached through opaque handles: DecimalInteger (VD_
 * functions, kept as base-10^9 digits so that digit counts, decimal shifts,
 * sums and text are cheap) and BinaryInteger (VB_ functions, kept as binary
 * limbs for the prime operations). Values have no fixed size limit; the
 * library is built and tested for at least 4096 bits and 1300 digits.
 *
 * Handles: every function accepts any handle that VD_new / VB_new returned,
 * null, or an already deleted one; a handle that is not a live object of the
 * right kind is ignored (the function does nothing and returns 0 or ""). The
 * same handle may be passed in several argument positions. Calls on different
 * objects may run on different threads; an object must not be deleted while a
 * call on it runs.
 *
 * Lifetime of returned texts (never freed by the caller):
 *   VL_getVerA       a constant text, valid for the life of the process.
 *   VD_getStrA       owned by the object: valid until the next VD_getStrA on
 *                    the same object or its VD_delete; changing the value does
 *                    not touch it.
 *   VL_getTimerStrA  one buffer per calling thread: valid until the next
 *                    VL_getTimerStrA on the same thread.
 *
 * On 32-bit Windows every function uses __stdcall and is exported from
 * Veltrum.dll under its plain name; on Linux the library is libveltrum.so.
 */
#ifndef VELTRUM_H
#define VELTRUM_H

#if defined(_WIN32) && !defined(_WIN64)
#define VELTRUM_CALL __stdcall
#else
#define VELTRUM_CALL
#endif

#if defined(_WIN32)
#define VELTRUM_EXPORT
#elif defined(VELTRUM_BUILDING_LIBRARY)
#define VELTRUM_EXPORT __attribute__((visibility("default")))
#else
#define VELTRUM_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque 32-bit (on Windows) handles: numbers issued by VD_new / VB_new, not
 * addresses; a deleted handle is not issued again within 2^32 - 1 creations. */
typedef struct VeltrumDecimalTag* DecimalInteger;
typedef struct VeltrumBinaryTag* BinaryInteger;

/* Version text, such as "Veltrum V6.0". */
VELTRUM_EXPORT const char* VELTRUM_CALL VL_getVerA(void);

/* Stopwatch, process-wide, microsecond resolution. The reading is the sum of
 * the spans during which it was enabled. Safe to read from any thread while
 * another thread runs a command. */
/* on != 0 starts a span (no effect when running); 0 ends it. */
VELTRUM_EXPORT void VELTRUM_CALL VL_enableTimer(int on);
/* Sets the reading to `microseconds`; a running span restarts from now.
 * stop != 0 also disables the stopwatch. (0, 0) clears it before a timed
 * call, (0, 1) clears and stops it when a command ends. */
VELTRUM_EXPORT void VELTRUM_CALL VL_resetTimer(unsigned int microseconds, int stop);
/* code 3: seconds with six decimals, "1.234567 s"; any other code: whole
 * microseconds, "1234567". */
VELTRUM_EXPORT const char* VELTRUM_CALL VL_getTimerStrA(int code);

/* New objects hold 0. Null when memory runs out. */
VELTRUM_EXPORT DecimalInteger VELTRUM_CALL VD_new(void);
VELTRUM_EXPORT void VELTRUM_CALL VD_delete(DecimalInteger d);
VELTRUM_EXPORT BinaryInteger VELTRUM_CALL VB_new(void);
VELTRUM_EXPORT void VELTRUM_CALL VB_delete(BinaryInteger b);

/* Reads an integer from a NUL-terminated text: leading spaces, tabs, line
 * breaks or commas, an optional '+' or '-' (the same separators may follow
 * it), then decimal digits with any run of spaces, tabs, line breaks or
 * commas between them. Reading stops at the first other character or at the
 * terminating NUL, and never reads past the NUL. A text without a digit there
 * (or a null pointer) reads as 0. */
VELTRUM_EXPORT void VELTRUM_CALL VD_set_strA(DecimalInteger d, const char* text);
VELTRUM_EXPORT void VELTRUM_CALL VD_abs(DecimalInteger d);
/* Decimal digits of |d|; 1 for 0. */
VELTRUM_EXPORT unsigned int VELTRUM_CALL VD_getDigits(DecimalInteger d);
/* Drops the n lowest decimal digits of |d|, keeping the sign (truncation
 * toward zero); 0 when n >= the digit count. */
VELTRUM_EXPORT void VELTRUM_CALL VD_decRShift(DecimalInteger d, unsigned int n);
/* d = a + b. */
VELTRUM_EXPORT void VELTRUM_CALL VD_add(DecimalInteger d, DecimalInteger a, DecimalInteger b);
/* d = value of b. */
VELTRUM_EXPORT void VELTRUM_CALL VD_set_hx(DecimalInteger d, BinaryInteger b);
/* Text of d. code 8: digit groups of five, five groups to a line (lines end
 * in "\r\n", none after the last), grouped from the least significant digit,
 * a leading '-' when negative; it reads back through VD_set_strA.
 * code 12: a signed delta, "+1234", "-1234" or "0". Any other code: the plain
 * digits with a leading '-' when negative. `reserved` is ignored. */
VELTRUM_EXPORT const char* VELTRUM_CALL VD_getStrA(DecimalInteger d, int code, int reserved);

/* b = value of d. */
VELTRUM_EXPORT void VELTRUM_CALL VB_set_hi(BinaryInteger b, DecimalInteger d);
/* Bits of |b|; 0 for 0. */
VELTRUM_EXPORT unsigned int VELTRUM_CALL VB_getBits(BinaryInteger b);
VELTRUM_EXPORT void VELTRUM_CALL VB_swap(BinaryInteger b1, BinaryInteger b2);
/* b = a uniformly random prime of exactly `bits` bits (2 <= bits <= 16384),
 * drawn from the operating system's cryptographic random source. b = 0 when
 * bits is out of that range or the random source fails. */
VELTRUM_EXPORT void VELTRUM_CALL VB_generatePrime(BinaryInteger b, unsigned int bits);
/* b1 = the smallest prime above b2 (2 for every b2 < 2). */
VELTRUM_EXPORT void VELTRUM_CALL VB_nextPrime(BinaryInteger b1, BinaryInteger b2);
/* b1 = the largest prime below b2; 0 when there is none (b2 <= 2). */
VELTRUM_EXPORT void VELTRUM_CALL VB_previousPrime(BinaryInteger b1, BinaryInteger b2);
/* b = x - y, negative when y > x. */
VELTRUM_EXPORT void VELTRUM_CALL VB_sub(BinaryInteger b, BinaryInteger x, BinaryInteger y);

#ifdef __cplusplus
}
#endif

#endif /* VELTRUM_H */
