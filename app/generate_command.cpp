// The Generate command, in the order the user sees its effects:
//   validate the fields; count (timed); show the count and the exact size of
//   the listing; when output is wanted, check the available memory, allocate
//   one buffer of exactly that size, collect the primes (timed), render them
//   (timed), write the file, fill the window; release everything; restore
//   the dialog.
#include "app/generate_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/system_services.h"
#include "engine/engine_tables.h"
#include "engine/prime_list.h"
#include "engine/range_query.h"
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

bool s_hasCounter = false;
uint64_t s_counterFrequency = 1;
int64_t s_counterStart = 0;
AvailableMemoryProbe s_availableMemory = AvailablePhysicalMemory;

void ProbePerformanceCounter() {
  uint64_t frequency = 1;
  s_hasCounter = QueryCounterFrequency(&frequency);
  if (s_hasCounter) s_counterFrequency = frequency;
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

void ShowOutOfMemory(GenerateView& view, uint64_t available) {
  char text[TextSize];
  const auto shown = static_cast<uint32_t>(available > 0xFFFFFFFFu ? 0xFFFFFFFFu : available);
  std::snprintf(text, TextSize,
                "Your physical memory available is only %s bytes! \n\nPlease increase the "
                "\"min\" value, or decrease the \"max\" value. ",
                FormatThousands(shown));
  view.ShowError(text, "out of memory");
  view.m_bTextFile = 0;
  view.m_bLeftWindow = 0;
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

  const bool withLineBreaks = view.m_bTextFile != 0;
  StartTimedStep();
  RenderPrimeList(buffer, !withLineBreaks);
  std::snprintf(text, TextSize, "Output: %0.3fms", EndTimedStep() * static_cast<double>(0.001f));
  view.SetItemText(IDC_OUTPUT_GROUP, text);
  view.EnableClose(true);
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
      view.SetOutputText(text);
    } else {
      // The window shows each digit group as one paragraph, also when the
      // file could not be written after the listing was rendered for it.
      if (withLineBreaks) NewlinesToSpaces(buffer);
      view.SetOutputText(buffer);
    }
  }
  return true;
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
    if (chars == 0) {
      ShowNoPrime(view);
    } else {
      const uint64_t available = s_availableMemory();
      char* buffer = chars > available
                         ? nullptr
                         : static_cast<char*>(std::malloc(static_cast<size_t>(chars) + 1));
      if (buffer == nullptr || !ProduceOutput(view, buffer, chars, factorize))
        ShowOutOfMemory(view, available);
      std::free(buffer);  // the list was released as soon as it was rendered
    }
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
  char name[32];
  if (view.m_nMin == view.m_nMax)
    std::snprintf(name, sizeof name, "P_%s.txt", FormatThousands(view.m_nMax));
  else
    std::snprintf(name, sizeof name, "P[%u,%u].txt", view.m_nMin, view.m_nMax);

  const OutputFileResult result = view.WriteListing(name, text, length);
  if (result == OutputFileResult::Written || text == nullptr) return;
  char message[TextSize];
  std::snprintf(message, sizeof message,
                result == OutputFileResult::NotCreated ? "Can't create the file \"%s\" !"
                                                       : "Can't write the file \"%s\" !",
                name);
  view.ShowError(message, "Taravel");
  view.m_bTextFile = 0;
}

}  // namespace taravel
