#include "serve/live/show/live_script.h"

#include "serve/live/show/live_script_text.h"

namespace tovrel {

// What comes from the server goes in as data: the start as JSON here, and the graph section
// of each change, which the script runs in a function of its own that has its own nodesArray
// and edgesArray.
std::string liveScript(const Envelope& start) {
  std::string script = "<script type='text/javascript'>\nvar tovrelLiveState = ";
  script.append(encodeEnvelope(start)).append(";\n");
  script += kLiveScriptBody;
  return script + "</script>\n";
}

}  // namespace tovrel
