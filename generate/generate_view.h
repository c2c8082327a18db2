// What the Generate command needs of its window: the four request values and
// the operations through which it reads the fields and shows its results.
// The main dialog implements it; tests and the command-line program have
// implementations without any window.
#pragma once
#include <cstdint>
#include <memory>

#include "generate/output_file.h"

namespace taravel {

// The steps of a Generate request, in the order they run.
enum class RequestStage {
  Counting,       // counting the primes of the range
  Collecting,     // collecting the primes (or the factors) for the output
  Rendering,      // rendering them as the listing's text
  Writing,        // writing the listing (or the sentence) to its file
  FillingWindow,  // filling the left window with the listing or the sentence
};

// The notice of where a request stands. Each step is announced when it
// begins, with done = 0; a long step is announced again as it advances,
// with done > 0. done and total count characters of the listing (or of the
// sentence); total is 0 where the step has no measure. A listing streamed
// to its file is collected, rendered and written slice by slice: it is
// announced as Collecting, then as Writing just before its first slice is
// written and again after each slice. How far the left window's fill has
// come only the window knows: its own fill reports that to it.
struct RequestStep {
  RequestStage stage;
  uint64_t done = 0;
  uint64_t total = 0;
};

class GenerateView {
 public:
  virtual ~GenerateView() = default;

  uint32_t m_nMin = 1;        // lower end of the range, inclusive
  uint32_t m_nMax = 1000000;  // upper end, inclusive; m_nMin <= m_nMax after a save
  int32_t m_bTextFile = 0;    // write the output file; cleared when that fails
  int32_t m_bLeftWindow = 0;  // show the output in the left window

  // save = true: read and validate the fields into the values (false when
  // validation failed and the user was told); save = false: show the values.
  virtual bool UpdateData(bool save) = 0;
  // Text of control IDC_TIMER, IDC_COUNT, IDC_OUTPUT_GROUP or IDC_OUTPUT_SIZE.
  virtual void SetItemText(int controlId, const char* text) = 0;
  // Tooltip text of control IDC_OUTPUT, IDC_LEFT_WINDOW or IDC_TEXT_FILE.
  virtual void UpdateTipText(int controlId, const char* text) = 0;
  // The whole text of the left window.
  virtual void SetOutputText(const char* text) = 0;
  virtual void EnableGenerate(bool enable) = 0;
  virtual void FocusGenerate() = 0;
  // Restores or greys the Close command of the system menu.
  virtual void EnableClose(bool enable) = 0;
  // Modal error message with an OK button.
  virtual void ShowError(const char* text, const char* caption) = 0;
  virtual void Beep() = 0;
  virtual void BringToFront() = 0;
  virtual void ShowNormal() = 0;
  // Where the request stands (see RequestStep); the default shows nothing.
  virtual void OnRequestStep(const RequestStep& /*step*/) {}
  // Bytes the left window needs, beyond the listing's buffer of chars + 1
  // bytes, to show a listing of chars characters; 0 for a view without one.
  virtual uint64_t LeftWindowFillBytes(uint32_t /*chars*/) const { return 0; }

  // Where the listing (or the factorization sentence) named fileName goes,
  // in the current directory; its openResult() says when it cannot take it
  // (null counts as a file that could not be created). length: the
  // characters that its Write calls will bring in all. The default is the
  // listing file; the command-line program also prints it.
  virtual std::unique_ptr<ListingSink> OpenListing(const char* fileName, uint32_t /*length*/) {
    return std::make_unique<ListingFile>(fileName);
  }
};

}  // namespace taravel
