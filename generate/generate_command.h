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

// Start-up probe of the high-resolution counter; runs once, after the engine
// tables are built and the application object is constructed.
void ProbePerformanceCounter();

// One whole Generate request (see generate_command.cpp for its steps).
void RunGenerate(GenerateView& view);

// The test seam of the Generate command: what a test replaces to reach a
// path that the machine would not take by itself. Null or 0 puts back
// what the programs use.
//
// Source of the memory figures checked before a listing is allocated in one
// buffer; null: QueryAvailableMemory.
using AvailableMemoryProbe = AvailableMemory (*)();
void SetAvailableMemoryProbe(AvailableMemoryProbe probe);
// Numbers sieved per slice of a listing that is streamed to its file;
// 0: PrimeSlices::DefaultSliceNumbers. Tiny slices make many of them.
void SetListingSliceNumbers(uint32_t numbers);
// A counter of frequency ticks per second (present), or none, in place of
// the probed one; ProbePerformanceCounter puts the real one back.
void SetPerformanceCounter(bool present, uint64_t frequency);

// Writes the output file of the current request when view.m_bTextFile is
// set; text may be null (an empty file). A file that cannot be written is
// reported and clears m_bTextFile.
void WriteOutputFile(GenerateView& view, const char* text, uint32_t length);

}  // namespace taravel
