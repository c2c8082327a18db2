// The text of taravel --help: the command lines of the Generate command and
// of the large-number commands, their options and the exit statuses. A new
// option gets its line here.
#pragma once

namespace taravel {

extern const char UsageText[];

}  // namespace taravel
