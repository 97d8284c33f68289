#ifndef TOVREL_SYSTEM_ARGUMENTS_H_
#define TOVREL_SYSTEM_ARGUMENTS_H_

#include <string>
#include <vector>

namespace tovrel {

// The command line as UTF-8 text, the program name first: on Windows from its wide form, so
// that names in any script survive whatever the code page; `argv` as it is elsewhere.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_ARGUMENTS_H_
