// The system's text for an error number, for messages that name the reason
// of a failure ("Can't write the file ... (No space left on device)"): the
// number is errno on POSIX (strerror) and a Windows error code on Windows
// (FormatMessage, without its line break), as TemporaryFile::error() and
// the line reader report them. Constant time; the Windows text lives in one
// static buffer, so a caller copies it before asking again.
#pragma once

namespace taravel {

const char* SystemErrorText(int error);

}  // namespace taravel
