#include "serve/live/show/live_script.h"

#include "serve/live/show/live_script_text.h"

namespace tovrel {

// What comes from the server goes in as data: JSON here, and the graph section of each change,
// which the script runs in a function of its own that has its own nodesArray and edgesArray.
std::string liveScript(const LiveState& state) {
  std::string script = "<script type='text/javascript'>\nvar tovrelLiveVersion = ";
  script += std::to_string(state.version);
  script.append(", tovrelLiveFindings = ").append(state.findings);
  script.append(", tovrelLiveLegend = ").append(state.legend);
  script.append(", tovrelLiveList = ").append(state.list).append(";\n");
  script += kLiveScriptBody;
  return script + "</script>\n";
}

}  // namespace tovrel
