// Fills the left window (a rich edit control) with a listing quickly.
//
// A listing for the window holds each digit group as one run of numbers
// separated by spaces, the groups separated by an empty line. Rich edit
// lays out one long paragraph very slowly (Wine's takes about a millisecond
// per character), but short paragraphs fast. So the fill breaks each group
// into paragraphs of exactly one visual line: the space before a number that
// would pass the right edge of the window becomes a line feed, at the width
// measured with the control's own font. The window then looks as if the
// group wrapped at its edge, and the text is streamed in from the caller's
// buffer in chunks, without a second copy of the whole listing. A long
// listing goes in as several pieces, each laid out by the control before
// the next, so that the caller can keep its window painted in between.
#pragma once
#include <windows.h>

#include <richedit.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace taravel {

// Pixel widths for laying out numbers in one font and one window.
struct ListingMetrics {
  int digit[10] = {};  // advance width of each digit
  int space = 0;       // advance width of the space
  int lineWidth = 0;   // widest line that does not wrap
  int lineHeight = 0;  // height of one line
};

// Whether text has the shape of a listing: digits, spaces and line feeds
// only, starting with a digit. Other texts (the welcome text, a
// factorization, a message) keep their own line breaks.
bool IsListingText(const char* text, size_t length);

// Measures the font of `format` in `edit` and the width of its lines. With
// `scrollBarWillShow` the width leaves room for a vertical scroll bar that
// the control does not show yet.
ListingMetrics MeasureListing(HWND edit, const CHARFORMATA& format, bool scrollBarWillShow);

// Whether a listing of `length` characters fills more lines than the
// control shows, so that a vertical scroll bar appears.
bool ListingOverflows(HWND edit, const ListingMetrics& metrics, size_t length);

// Called between the pieces of a long fill with the characters filled so
// far and the listing's length; the control holds a consistent text then.
using FillProgress = std::function<void(size_t done, size_t total)>;

// Replaces the whole text of `edit` with the listing text[0, length), a
// line feed in place of each space at which a line is full. The text itself
// is not changed. True when the control took all of it.
bool StreamListing(HWND edit, const char* text, size_t length, const ListingMetrics& metrics,
                   const FillProgress& progress = {});

// The listing in `edit` with the line feeds that the layout put inside a
// digit group turned back into spaces: "\n" between groups stays "\n\n".
std::string ReadListingBack(HWND edit);

}  // namespace taravel
