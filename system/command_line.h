#ifndef TOVREL_SYSTEM_COMMAND_LINE_H_
#define TOVREL_SYSTEM_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// The command line that Windows programs split back into `arguments` (as CommandLineToArgvW
// and the C run-time do): each in quotes when it holds a space, a tab or a quote or is empty,
// a quote inside as \", and the backslashes before a quote or the closing quote doubled.
std::string windowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_COMMAND_LINE_H_
