// Writing a listing to its text file.
#pragma once
#include <cstdint>

namespace taravel {

enum class OutputFileResult {
  Written,     // the whole text is in the file
  NotCreated,  // the file could not be created or emptied
  NotWritten,  // created, but a write or the close failed; the file is removed
};

// Creates or empties the file and writes the first length bytes of text
// (null: none) with every line feed as a carriage return and a line feed,
// the same bytes on every platform. The file name is used as given.
OutputFileResult WriteListingFile(const char* fileName, const char* text, uint32_t length);

}  // namespace taravel
