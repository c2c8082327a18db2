// The Generate command, in the order the user sees its effects:
//   validate the fields; count (timed); show the count and the exact size of
//   the listing; when output is wanted, produce it; restore the dialog.
//
// Output takes one of two paths:
//   - the listing for the file alone is streamed: the primes are collected
//     and rendered slice by slice (PrimeSlices, ListingRenderer) into a few
//     MB, and each slice is written as soon as it is rendered, so that any
//     range, the whole 32-bit one included, is written in bounded memory.
//     The collect and render times shown are the sums over the slices; after
//     each slice the view hears how far the listing has come (OnRequestStep).
//   - a listing for the window, and a factorization, are made in one buffer
//     of exactly the estimated size: check the memory, allocate, collect the
//     primes (timed), render them (timed), write the file, fill the window.
// Both paths write the file through one ListingSink, which gives it its name
// only when it is complete.
#include "generate/generate_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/prime_list.h"
#include "engine/prime_slices.h"
#include "engine/range_query.h"
#include "generate/system_services.h"
#include "res/resource.h"
#include "text/decimal_format.h"
#include "text/prime_list_text.h"

namespace taravel {

const char WelcomeText[] =
    "\r\n    Generate prime numbers [min, max] in order.\r\n"
    "    ( If max is equal to min, then factorize it. )\r\n\r\n"
    "    Version: 6, 0, 0, 3    Last Modified: 2006-09-29\r\n\r\n"
    "  ====================================================\r\n\r\n"
    "    Taravel project:  https://taravel.example.org\r\n"
    "    Bug reports:      taravel-bugs@example.org\r\n"
    "    Questions:        taravel-users@example.org\r\n";

namespace {

// The counter, probed once at start-up, and the start of the current timed
// step: the only state that lives between requests.
bool s_hasCounter = false;
uint64_t s_counterFrequency = 1;
int64_t s_counterStart = 0;

// What the test seam can replace.
AvailableMemoryProbe s_availableMemory = QueryAvailableMemory;
uint32_t s_listingSliceNumbers = PrimeSlices::DefaultSliceNumbers;

}  // namespace

void ProbePerformanceCounter() {
  uint64_t frequency = 1;
  s_hasCounter = QueryCounterFrequency(&frequency);
  if (s_hasCounter) s_counterFrequency = frequency;
}

void SetAvailableMemoryProbe(AvailableMemoryProbe probe) {
  s_availableMemory = probe ? probe : QueryAvailableMemory;
}

void SetListingSliceNumbers(uint32_t numbers) {
  s_listingSliceNumbers = numbers ? numbers : PrimeSlices::DefaultSliceNumbers;
}

void SetPerformanceCounter(bool present, uint64_t frequency) {
  s_hasCounter = present;
  s_counterFrequency = frequency;
}

namespace {

constexpr size_t TextSize = 260;

void StartTimedStep() {
  if (s_hasCounter) s_counterStart = QueryCounterNow();
}

// Microseconds since StartTimedStep (low 32 bits); 0 without a counter.
uint32_t EndTimedStep() {
  if (!s_hasCounter) return 0;
  const uint64_t ticks = static_cast<uint64_t>(QueryCounterNow() - s_counterStart);
  return static_cast<uint32_t>(ticks * 1000000 / s_counterFrequency);
}

// "%u.%06u": seconds and microseconds, so that times of a second or more
// read right ("12.345678").
void FormatSeconds(char* text, const char* format, uint32_t microseconds) {
  std::snprintf(text, TextSize, format, microseconds / 1000000, microseconds % 1000000);
}

void ShowCharacters(GenerateView& view, uint32_t chars) {
  char text[TextSize];
  std::snprintf(text, TextSize, "%s character(s)", FormatThousands(chars));
  view.UpdateTipText(IDC_LEFT_WINDOW, text);
}

void ShowLinesAndBytes(GenerateView& view, uint32_t lines, uint32_t bytes) {
  char text[TextSize];
  int n = std::snprintf(text, TextSize, "%s line(s); ", FormatThousands(lines));
  std::snprintf(text + n, TextSize - n, "%s byte(s)", FormatThousands(bytes));
  view.UpdateTipText(IDC_TEXT_FILE, text);
}

// The file name of the request: "P_1,000,003.txt" for a single number,
// "P[1,100].txt" for a range; at most 28 characters.
constexpr size_t FileNameSize = 32;
void OutputFileName(const GenerateView& view, char* name) {
  if (view.m_nMin == view.m_nMax)
    std::snprintf(name, FileNameSize, "P_%s.txt", FormatThousands(view.m_nMax));
  else
    std::snprintf(name, FileNameSize, "P[%u,%u].txt", view.m_nMin, view.m_nMax);
}

// The rendering step's milliseconds are its microseconds times the
// single-precision 0.001, multiplied in double precision. 0.001f is
// 1.0000000475e-3, slightly above 0.001: from about 10.5 s on (first at
// 10,526,881 us) some figures come out one thousandth of a millisecond above
// the exact quotient. The factor is kept so that the "Output:" texts stay
// byte for byte the ones the program has always shown.
constexpr double MillisecondsPerMicrosecond = static_cast<double>(0.001f);

// A sum of timed steps as the 32-bit microseconds that the texts show.
uint32_t ShownMicroseconds(uint64_t microseconds) {
  return static_cast<uint32_t>(microseconds > 0xFFFFFFFFu ? 0xFFFFFFFFu : microseconds);
}

// A byte count of any size with comma groups ("2,994,063,470"), from the
// groups of FormatThousands: above 32 bits, the count of thousand millions
// and then the last nine digits, which 1,000,000,000 more groups with their
// leading zeros ("1,000,063,470" less its "1").
void FormatByteCount(char* text, size_t size, uint64_t bytes) {
  constexpr uint32_t Billion = 1000000000;
  if (bytes <= 0xFFFFFFFFu) {
    std::snprintf(text, size, "%s", FormatThousands(static_cast<uint32_t>(bytes)));
    return;
  }
  FormatByteCount(text, size, bytes / Billion);
  const size_t used = std::strlen(text);
  std::snprintf(text + used, size - used, "%s",
                FormatThousands(Billion + static_cast<uint32_t>(bytes % Billion)) + 1);
}

void ClearOutputBoxes(GenerateView& view) {
  view.m_bTextFile = 0;
  view.m_bLeftWindow = 0;
}

// Every out-of-memory message: text (a format whose one %s takes the byte
// count, in comma groups) under the caption "out of memory".
void ShowOutOfMemory(GenerateView& view, const char* text, uint64_t bytes) {
  char figure[32];
  FormatByteCount(figure, sizeof figure, bytes);
  char message[TextSize];
  std::snprintf(message, TextSize, text, figure);
  view.ShowError(message, "out of memory");
}

// Physical memory is what is short: the figure that the user can act on
// (shown as at most 4,294,967,295).
void ShowPhysicalMemoryShort(GenerateView& view, uint64_t available) {
  ShowOutOfMemory(view,
                  "Your physical memory available is only %s bytes! \n\nPlease increase the "
                  "\"min\" value, or decrease the \"max\" value. ",
                  available > 0xFFFFFFFFu ? 0xFFFFFFFFu : available);
  ClearOutputBoxes(view);
}

// Something else is short (the address space of the process, a memory limit
// set on it, or the allocation itself failed): say what the listing needs.
void ShowMemoryNotHad(GenerateView& view, uint64_t needed) {
  ShowOutOfMemory(view,
                  "The listing needs %s bytes of memory, and they could not be had! \n\nPlease "
                  "increase the \"min\" value, or decrease the \"max\" value. ",
                  needed);
  ClearOutputBoxes(view);
}

// Fixed working memory (the file's staging blocks, the slices of a streamed
// listing) could not be had: no change of range would help, so no advice.
void ShowWorkingMemoryShort(GenerateView& view, uint64_t needed) {
  ShowOutOfMemory(view,
                  "Memory is short: this request needs %s bytes of working memory, and they could "
                  "not be had!",
                  needed);
}

// Any file that could not be written is reported, an empty one too.
void ReportFileFailure(GenerateView& view, const char* name, OutputFileResult result) {
  if (result == OutputFileResult::MemoryShort) {
    ShowWorkingMemoryShort(view, ListingFile::WorkingBytes);
  } else {
    char message[TextSize];
    std::snprintf(message, sizeof message,
                  result == OutputFileResult::NotCreated ? "Can't create the file \"%s\" !"
                                                         : "Can't write the file \"%s\" !",
                  name);
    view.ShowError(message, "Taravel");
  }
  view.m_bTextFile = 0;
}

// What a sink from OpenListing says before anything is written to it.
OutputFileResult OpenResult(const std::unique_ptr<ListingSink>& sink) {
  return sink ? sink->openResult() : OutputFileResult::NotCreated;
}

void ShowNoPrime(GenerateView& view) {
  if (view.m_bTextFile) WriteOutputFile(view, nullptr, 0);
  if (!view.m_bLeftWindow) return;
  char text[TextSize];
  std::snprintf(text, TextSize, "\r\n\r\n\tNo prime number is in the range of [%u,%u]!",
                view.m_nMin, view.m_nMax);
  view.SetOutputText(text);
  ShowCharacters(view, static_cast<uint32_t>(std::strlen(text)));
}

// Collects, renders, writes and shows the listing in buffer (chars + 1
// bytes). False when the primes could not be collected for lack of memory.
bool ProduceOutput(GenerateView& view, char* buffer, uint32_t chars, bool factorize) {
  char text[TextSize];
  view.EnableClose(false);
  view.OnRequestStep({RequestStage::Collecting});
  std::memset(buffer, ' ', static_cast<size_t>(chars) + 1);

  StartTimedStep();
  const uint32_t collected = CollectPrimes();
  FormatSeconds(text,
                factorize ? "Factorization took %u.%06us." : "Generate prime numbers: %u.%06us",
                EndTimedStep());
  if (!factorize && collected == 0) {  // no list: nothing may be rendered
    view.EnableClose(true);
    return false;
  }
  view.UpdateTipText(IDC_OUTPUT, text);
  view.OnRequestStep({RequestStage::Rendering});

  const bool withLineBreaks = view.m_bTextFile != 0;
  StartTimedStep();
  RenderPrimeList(buffer, !withLineBreaks);
  std::snprintf(text, TextSize, "Output: %0.3fms", EndTimedStep() * MillisecondsPerMicrosecond);
  view.SetItemText(IDC_OUTPUT_GROUP, text);
  // The text holds everything now: the list's memory (813 MB for the whole
  // range) goes back before the file is written, not after.
  FreePrimeList();

  uint32_t length = chars;
  if (factorize) {
    length = static_cast<uint32_t>(std::strlen(buffer));
    ShowCharacters(view, length + 5);  // the window puts "\r\n\r\n\t" before it
    view.SetItemText(IDC_OUTPUT_SIZE, FormatThousands(length));
    std::snprintf(text, TextSize, "1 line(s); %s byte(s)", FormatThousands(length));
    view.UpdateTipText(IDC_TEXT_FILE, text);
  }
  if (view.m_bTextFile) WriteOutputFile(view, buffer, length);
  if (view.m_bLeftWindow) {
    if (factorize) {
      std::snprintf(text, TextSize, "\r\n\r\n\t%s", buffer);
      view.OnRequestStep({RequestStage::FillingWindow, 0, std::strlen(text)});
      view.SetOutputText(text);
    } else {
      // The window shows each digit group as one paragraph, also when the
      // file could not be written after the listing was rendered for it.
      if (withLineBreaks) NewlinesToSpaces(buffer);
      view.OnRequestStep({RequestStage::FillingWindow, 0, chars});
      view.SetOutputText(buffer);
    }
  }
  view.EnableClose(true);  // after the window's fill, which can take seconds too
  return true;
}

// The memory check of the one-buffer path, then the output. The physical
// memory is compared with the text alone, as the window program always did;
// the other limits with everything the request holds at once: the text, the
// list of primes (4 bytes a prime) and the window's own copy.
void ProduceInOneBuffer(GenerateView& view, uint32_t chars, bool factorize) {
  const QueryStateRecord& q = QueryState;
  const uint64_t listBytes = factorize ? 0 : 4 * static_cast<uint64_t>(q.piHi - q.piLo);
  const uint64_t needed =
      uint64_t{chars} + 1 + listBytes + (view.m_bLeftWindow ? view.LeftWindowFillBytes(chars) : 0);
  const AvailableMemory available = s_availableMemory();
  if (chars > available.physical) {
    ShowPhysicalMemoryShort(view, available.physical);
    return;
  }
  char* buffer = needed > available.addressSpace || needed > available.groupLimit
                     ? nullptr
                     : static_cast<char*>(std::malloc(static_cast<size_t>(chars) + 1));
  if (buffer == nullptr || !ProduceOutput(view, buffer, chars, factorize))
    ShowMemoryNotHad(view, needed);
  std::free(buffer);  // the list was released as soon as it was rendered
}

// Writes each rendered slice, and tells the view when the writing begins and
// how far the listing of chars characters has come after each slice; false
// as soon as the sink wants no more.
bool WriteSlices(GenerateView& view, uint32_t chars, PrimeSlices& slices, char* text,
                 ListingSink& sink, uint64_t* collectMicros, uint64_t* renderMicros) {
  ListingRenderer renderer(/*noLineBreaks=*/false);
  uint64_t written = 0;
  for (;;) {
    StartTimedStep();
    const PrimeListView run = slices.Next();
    *collectMicros += EndTimedStep();
    if (run.begin == run.end) return true;
    StartTimedStep();
    char* const end = renderer.Render(run.begin, run.end, text);
    *renderMicros += EndTimedStep();
    if (written == 0) view.OnRequestStep({RequestStage::Writing, 0, chars});
    if (!sink.Write(text, static_cast<size_t>(end - text))) return false;
    written += static_cast<uint64_t>(end - text);
    view.OnRequestStep({RequestStage::Writing, written, chars});
    std::memset(text, ' ', static_cast<size_t>(end - text));  // spaces for the next slice
  }
}

// The listing for the file alone, slice by slice in bounded memory.
void StreamListingToFile(GenerateView& view, uint32_t chars) {
  PrimeSlices slices(s_listingSliceNumbers);
  // A prime takes at most 10 digits and a separator; a group boundary one
  // character more, at most nine times.
  const size_t textBytes = size_t{slices.MaxPrimes()} * 11 + 16;
  char* const text = static_cast<char*>(std::malloc(textBytes));
  if (text == nullptr || !slices.Allocate()) {
    std::free(text);
    ShowWorkingMemoryShort(view, textBytes + 4 * uint64_t{slices.MaxPrimes()});
    ClearOutputBoxes(view);
    return;
  }
  char name[FileNameSize];
  OutputFileName(view, name);
  std::unique_ptr<ListingSink> sink = view.OpenListing(name, chars);
  if (const OutputFileResult opened = OpenResult(sink); opened != OutputFileResult::Written) {
    std::free(text);
    ReportFileFailure(view, name, opened);
    return;
  }
  view.EnableClose(false);
  view.OnRequestStep({RequestStage::Collecting});
  std::memset(text, ' ', textBytes);
  uint64_t collectMicros = 0, renderMicros = 0;
  WriteSlices(view, chars, slices, text, *sink, &collectMicros, &renderMicros);
  std::free(text);
  const OutputFileResult result = sink->Finish();
  sink.reset();

  char message[TextSize];
  FormatSeconds(message, "Generate prime numbers: %u.%06us", ShownMicroseconds(collectMicros));
  view.UpdateTipText(IDC_OUTPUT, message);
  std::snprintf(message, TextSize, "Output: %0.3fms",
                ShownMicroseconds(renderMicros) * MillisecondsPerMicrosecond);
  view.SetItemText(IDC_OUTPUT_GROUP, message);
  view.EnableClose(true);
  if (result != OutputFileResult::Written) ReportFileFailure(view, name, result);
}

}  // namespace

void RunGenerate(GenerateView& view) {
  if (!TablesComplete) {  // never serve a request from unbuilt tables
    view.ShowError("The prime tables could not be built; the program cannot count primes.",
                   "Taravel");
    return;
  }
  if (!view.UpdateData(true)) return;
  view.UpdateData(false);
  view.EnableGenerate(false);
  view.SetItemText(IDC_OUTPUT_GROUP, "Output");
  view.UpdateTipText(IDC_OUTPUT, "");
  const bool factorize = view.m_nMin == view.m_nMax && view.m_nMax >= 2;

  char text[TextSize];
  view.OnRequestStep({RequestStage::Counting});
  StartTimedStep();
  const uint32_t count = QueryRange(view.m_nMin, view.m_nMax);
  FormatSeconds(text, "%u.%06u s", EndTimedStep());
  view.SetItemText(IDC_TIMER, text);
  view.SetItemText(IDC_COUNT, FormatThousands(count));

  uint32_t chars, lines;
  EstimateOutputSize(&chars, &lines);
  ShowCharacters(view, chars);
  const uint32_t bytes = chars != 0 ? chars + lines - 1 : 0;
  ShowLinesAndBytes(view, lines, bytes);
  view.SetItemText(IDC_OUTPUT_SIZE, FormatThousands(bytes));

  view.Beep();
  view.UpdateData(false);

  if (view.m_bLeftWindow || view.m_bTextFile || factorize) {
    if (chars == 0)
      ShowNoPrime(view);
    else if (!factorize && !view.m_bLeftWindow)
      StreamListingToFile(view, chars);
    else
      ProduceInOneBuffer(view, chars, factorize);
  }

  if (!view.m_bLeftWindow) view.SetOutputText(WelcomeText);
  view.BringToFront();
  view.UpdateData(false);
  view.ShowNormal();
  view.EnableGenerate(true);
  view.FocusGenerate();
}

void WriteOutputFile(GenerateView& view, const char* text, uint32_t length) {
  if (!view.m_bTextFile) return;
  char name[FileNameSize];
  OutputFileName(view, name);
  std::unique_ptr<ListingSink> sink = view.OpenListing(name, text ? length : 0);
  OutputFileResult result = OpenResult(sink);
  if (result == OutputFileResult::Written) {
    if (text != nullptr) {
      view.OnRequestStep({RequestStage::Writing, 0, length});
      sink->Write(text, length);
    }
    result = sink->Finish();
  }
  if (result != OutputFileResult::Written) ReportFileFailure(view, name, result);
}

}  // namespace taravel
