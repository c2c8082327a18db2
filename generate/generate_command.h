// The Generate command: one request from the two numbers of a GenerateView to
// the count, the timings, the size texts, the output file and the window
// text. Runs on the calling thread and returns when everything is done.
#pragma once
#include <cstdint>

#include "generate/generate_view.h"
#include "generate/system_services.h"

namespace taravel {

// The fixed text of the left window whenever it shows no listing.
extern const char WelcomeText[];

// Process-wide timer state: whether a high-resolution counter exists, its
// ticks per second (1 until probed) and the start of the current timed step.
extern bool s_hasCounter;
extern uint64_t s_counterFrequency;
extern int64_t s_counterStart;

// Source of the memory figures checked before a listing is allocated in one
// buffer; QueryAvailableMemory unless a test puts in its own figures.
using AvailableMemoryProbe = AvailableMemory (*)();
extern AvailableMemoryProbe s_availableMemory;

// Numbers sieved per slice of a listing that is streamed to its file;
// PrimeSlices::DefaultSliceNumbers unless a test makes the slices tiny.
extern uint32_t s_listingSliceNumbers;

// Start-up probe of the high-resolution counter; runs once, after the engine
// tables are built and the application object is constructed.
void ProbePerformanceCounter();

// One whole Generate request (see generate_command.cpp for its steps).
void RunGenerate(GenerateView& view);

// Writes the output file of the current request when view.m_bTextFile is
// set; text may be null (an empty file). A file that cannot be written is
// reported and clears m_bTextFile.
void WriteOutputFile(GenerateView& view, const char* text, uint32_t length);

}  // namespace taravel
