// The left window's fill: measures the numbers of a listing with the
// control's font, turns the space before a number that would pass the right
// edge into a line feed, and streams the text into the control in pieces
// (see left_window_fill.h for why).
#include "window/left_window_fill.h"

#include <algorithm>
#include <cstring>

#include "text/prime_list_text.h"
#include "win32/rich_edit.h"

namespace taravel {

namespace {

// Pixels kept free at the right edge, so that a line the layout fills to
// the last pixel is not wrapped by a rounding of the control's own.
constexpr int kRightSlack = 2;

// Characters streamed in by one EM_STREAMIN. The control lays out what it
// took before the call returns, and under Wine that is most of the fill's
// time: a piece of this size takes some 60 ms there, so that the window can
// be painted between pieces often enough. Each piece costs a little more
// than its text (the caret goes to the end, the view scrolls): pieces half
// this size made the fill of [1, 10^7] a third slower, this size 5 %.
constexpr size_t kFillPieceChars = 65536;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int NumberWidth(const char* p, const char* end, const ListingMetrics& metrics) {
  int width = 0;
  for (; p < end && IsDigit(*p); ++p)
    width += metrics.digit[*p - '0'];
  return width;
}

// The reading side of EM_STREAMIN: hands the listing out chunk by chunk,
// one character for one, choosing for each space whether it stays a space
// or ends the line.
struct ListingSource {
  const char* text;
  size_t length;
  size_t position;
  size_t pieceEnd;  // where the present EM_STREAMIN stops
  const ListingMetrics* metrics;
  int lineWidth;  // pixels of the line so far
  bool lineStart;
};

DWORD CALLBACK ReadListingChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
  auto& source = *reinterpret_cast<ListingSource*>(cookie);
  const ListingMetrics& metrics = *source.metrics;
  const char* end = source.text + source.length;
  const char* p = source.text + source.position;
  const size_t count = std::min(static_cast<size_t>(size), source.pieceEnd - source.position);
  for (size_t i = 0; i < count; ++i, ++p) {
    char c = *p;
    if (c == ' ') {
      const int width = NumberWidth(p + 1, end, metrics);
      if (source.lineWidth + metrics.space + width > metrics.lineWidth) {
        c = '\n';
        source.lineWidth = width;
      } else {
        source.lineWidth += metrics.space + width;
      }
    } else if (c == '\n') {
      source.lineStart = true;
      source.lineWidth = 0;
    } else if (source.lineStart) {
      source.lineWidth = NumberWidth(p, end, metrics);
      source.lineStart = false;
    }
    buffer[i] = static_cast<BYTE>(c);
  }
  source.position += count;
  *read = static_cast<LONG>(count);
  return 0;
}

struct TextSink {
  std::string* text;
};

DWORD CALLBACK WriteTextChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
  auto& sink = *reinterpret_cast<TextSink*>(cookie);
  // Paragraph ends come out as "\r\n"; the listing knows only "\n".
  for (LONG i = 0; i < size; ++i) {
    if (buffer[i] != '\r') sink.text->push_back(static_cast<char>(buffer[i]));
  }
  *written = size;
  return 0;
}

}  // namespace

bool IsListingText(const char* text, size_t length) {
  if (length == 0 || !IsDigit(text[0])) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (!IsDigit(c) && c != ' ' && c != '\n') return false;
  }
  return true;
}

ListingMetrics MeasureListing(HWND edit, const CHARFORMATA& format, bool scrollBarWillShow) {
  ListingMetrics metrics;
  HDC dc = ::GetDC(edit);
  // The font as the control makes it from the character format.
  const LOGFONTA font = win::LogFontOfFormat(format, dc);
  HFONT handle = ::CreateFontIndirectA(&font);
  HGDIOBJ previous = ::SelectObject(dc, handle);
  INT widths[10] = {};
  ::GetCharWidth32A(dc, '0', '9', widths);
  INT space = 0;
  ::GetCharWidth32A(dc, ' ', ' ', &space);
  TEXTMETRICA textMetrics{};
  ::GetTextMetricsA(dc, &textMetrics);
  ::SelectObject(dc, previous);
  ::DeleteObject(handle);
  ::ReleaseDC(edit, dc);

  for (int d = 0; d < 10; ++d)
    metrics.digit[d] = std::max(1, static_cast<int>(widths[d]));
  metrics.space = std::max(1, static_cast<int>(space));
  metrics.lineHeight = std::max(1, static_cast<int>(textMetrics.tmHeight));

  RECT rect{};
  ::SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
  int width = rect.right - rect.left;
  // The format rectangle narrows when the scroll bar appears and widens
  // when it goes.
  const bool barShown = (::GetWindowLongA(edit, GWL_STYLE) & WS_VSCROLL) != 0;
  if (scrollBarWillShow && !barShown) width -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (!scrollBarWillShow && barShown) width += ::GetSystemMetrics(SM_CXVSCROLL);
  // At least one number fits on a line, however narrow the window.
  metrics.lineWidth = std::max(width - kRightSlack, 1);
  return metrics;
}

bool ListingOverflows(HWND edit, const ListingMetrics& metrics, size_t length) {
  RECT client{};
  ::GetClientRect(edit, &client);
  // Counted with the widest character, so a borderline listing is taken
  // to overflow: its lines are then a scroll bar narrower than they could
  // be, never too wide.
  int widest = metrics.space;
  for (int width : metrics.digit)
    widest = std::max(widest, width);
  const uint64_t pixels = static_cast<uint64_t>(length) * static_cast<uint64_t>(widest);
  const uint64_t lines = pixels / static_cast<uint64_t>(metrics.lineWidth) + 3;
  return lines * static_cast<uint64_t>(metrics.lineHeight) >
         static_cast<uint64_t>(std::max<LONG>(client.bottom - client.top, 0));
}

bool StreamListing(HWND edit, const char* text, size_t length, const ListingMetrics& metrics,
                   const FillProgress& progress) {
  ListingSource source{text, length, 0, 0, &metrics, 0, true};
  bool complete = true;
  for (;;) {
    const size_t start = source.position;
    source.pieceEnd = std::min(length, start + kFillPieceChars);
    DWORD format = SF_TEXT;  // the first piece replaces the whole text
    if (start != 0) {
      // The next piece at the end: the control holds one character for
      // each of the listing's, a paragraph end for each line feed.
      const LONG end = static_cast<LONG>(start);
      CHARRANGE at{end, end};
      ::SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
      format |= SFF_SELECTION;
    }
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadListingChunk;
    ::SendMessageA(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    complete = stream.dwError == 0 && source.position == source.pieceEnd;
    if (!complete || source.position == length) break;
    if (progress) progress(source.position, length);
  }
  // From the top, as after WM_SETTEXT.
  CHARRANGE start{0, 0};
  ::SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
  ::SendMessageA(edit, WM_VSCROLL, SB_TOP, 0);
  return complete && source.position == length;
}

std::string ReadListingBack(HWND edit) {
  std::string text;
  TextSink sink{&text};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&sink);
  stream.pfnCallback = WriteTextChunk;
  ::SendMessageA(edit, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
  while (!text.empty() && text.back() == '\n')
    text.pop_back();  // the end of the last paragraph
  if (!text.empty()) NewlinesToSpaces(&text[0]);
  return text;
}

}  // namespace taravel
