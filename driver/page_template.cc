#include "driver/page_template.h"

namespace tovrel {
namespace {

// clang-format off
// Lines of the fixed page, each ended by LF when written. The trailing blanks of some lines
// belong to the page. kAssetBase marks where the asset server's address goes.
constexpr char kAssetBase = '\x01';

constexpr std::string_view kHead[] = {
    "\xEF\xBB\xBF<!--Veskaline, Tarquenor-->",
    "<html>",
    "<head>",
    "\t<title>Veskaline</title>",
    "\t<meta charset='UTF-8'/>",
    "\t<meta property='og:title' content='Veskaline'/>",
    "\t<meta property='og:image' content='\x01/Graph/vis/img/tovrel.jpg'/>",
    "\t<meta name='description' content='vis.js Network API Script'/>",
    "\t<meta name='author' content='Tarquenor'/>",
    "\t<script type='text/javascript' src='\x01/Graph/vis/dist/vis.js'></script>",
    "\t<link href='\x01/Graph/vis/dist/vis.css' rel='stylesheet' type='text/css' />",
    "\t<link href='\x01/Graph/vis/dist/vis-network.min.css' rel='stylesheet' type='text/css'/>",
    "\t<style type='text/css'>",
    "\t\t#mynetwork {",
    "\t\t\tborder: 1px solid lightgray;",
    "\t\t\twidth:100%;",
};

constexpr std::string_view kHeightSecond = "\t\t\theight: 90%;";
constexpr std::string_view kHeightFirst = "\t\t\theight:100%;";

constexpr std::string_view kHeadRest[] = {
    "\t\t}",
    "\t</style>",
    "",
    "\t<script type='text/javascript'>",
    "\t",
    "\tvar nodesArray = [], edgesArray = [];",
    "\tvar network = null;",
    "",
    "\tfunction destroy() {",
    "\t\tif (network !== null) {",
    "\t\t\tnetwork.destroy();",
    "\t\t\tnetwork = null;",
    "\t\t\tnodesArray = [];",
    "\t\t\tedgesArray = [];\t\t",
    "\t\t} ",
    "\t}\t",
    "",
    "\tfunction draw() {",
    "",
    "\t\tdestroy();",
    "",
};

constexpr std::string_view kTail[] = {
    "\t\tvar nodes = new vis.DataSet(nodesArray);",
    "\t\tvar edges = new vis.DataSet(edgesArray);",
    "\t\t",
    "\t\t// create a network",
    "\t\tvar container = document.getElementById('mynetwork');",
    "\t\tvar data = { nodes: nodes, edges: edges };",
    "\t\t",
    "\t\tvar options = {",
    "\t\t\tnodes: { size: 30, margin: 5,",
    "\t\t\t\tcolor: { background: 'white',",
    "\t\t\t\t\thighlight: { border: 'gold', background: '#D2E5FF' },",
    "\t\t\t\t\thover: { border: 'gold', background: '#D2E5FF' },",
    "\t\t\t\t},",
    "\t\t\t\tfont: { face: '\xED\x95\xA8\xEC\xB4\x88\xEB\xA1\xAC\xEB\xB0\x94\xED\x83\x95', color: 'black', size: 15 },",
    "\t\t\t\tlabelHighlightBold: true,",
    "\t\t\t\tshadow: false",
    "\t\t\t},",
    "",
    "\t\t\tedges: { length: 300, width: 1,",
    "\t\t\t\tcolor: { color: 'lightgray', highlight: 'grey', opacity: 1.0 },",
    "\t\t\t\tfont: { face: '\xEB\xA7\x91\xEC\x9D\x80 \xEA\xB3\xA0\xEB\x94\x95', align: 'bottom', size: 12, color: 'darkcyan', strokeWidth: 5, strokeColor: 'white' },",
    "\t\t\t\tsmooth: { enabled: true, type: 'dynamic', roundness: 0.5 }",
    "\t\t\t},",
    "\t\t\tlayout: { randomSeed: 100,",
    "\t\t\t\thierarchical: { ",
    "\t\t\t\t\tenabled: ",
    "\t\t\t\t\t\tdirectionInput.value == 'UD' || directionInput.value == 'LR'",
    "\t\t\t\t\t\t\t? true",
    "\t\t\t\t\t\t\t: false,",
    "\t\t\t\t\tdirection: directionInput.value,",
    "\t\t\t\t\tsortMethod: 'directed'",
    "\t\t\t\t}",
    "\t\t\t},",
    "",
    "\t\t\tinteraction: { navigationButtons: true },",
    "\t\t\tphysics: { stabilization: false }",
    "\t\t};",
    "\t\t",
    "\t\t// initialize your network!",
    "\t\tnetwork = new vis.Network(container, data, options);",
    "\t\t",
    "\t\t// select a node to open a related web page.",
    "    \tnetwork.on('selectNode', function(params) {",
    "\t\t\tvar sel = params.nodes[0];",
    "\t\t\tvar rows = nodesArray.length;",
    "\t\t\tfor (var i = 0; i < rows; i++) {",
    "\t\t\t\tif (sel==nodesArray[i].id) {",
    "\t\t\t\t\tvar destination=nodesArray[i].url;",
    "\t\t\t\t\tif( !nodesArray[i].url || nodesArray[i].url=='')break;",
    "\t\t\t\t\telse window.open(encodeURI(decodeURI(nodesArray[i].url)), '_self');",
    "\t\t\t\t}",
    "\t\t\t}",
    "\t\t});",
    "\t}",
    "    </script>",
    "</head>",
    "",
    "<body onload='draw();'>",
    "",
    "\t<div id='mynetwork'></div>",
    "",
    "\t<div  id='layout-selection' style='text-align:right;font-size:150%;'>",
};

constexpr std::string_view kButtons[] = {
    "\t\t<input type='button' id='btn-Normal' value='\xE2\xBF\xB4' />",
    "\t\t<input type='button' id='btn-Vertical' value='\xE2\xBF\xB3' />",
    "\t\t<input type='button' id='btn-Horizontal' value='\xE2\xBF\xB2' />",
};

constexpr std::string_view kTailMiddle[] = {
    "\t\t<input type='hidden' id='direction' value='Normal' />",
    "\t</div>",
    "",
    "\t<script language='JavaScript'>\t",
    "\t\tvar directionInput = document.getElementById('direction');",
    "",
};

constexpr std::string_view kButtonHandlers[] = {
    "\t\tvar btnUD = document.getElementById('btn-Vertical');",
    "\t\tbtnUD.onclick = function () {",
    "\t\t\tdirectionInput.value = 'UD';",
    "\t\t\tdraw();",
    "\t\t};",
    "\t\tvar btnLR = document.getElementById('btn-Horizontal');",
    "\t\tbtnLR.onclick = function () {",
    "\t\t\tdirectionInput.value = 'LR';",
    "\t\t\tdraw();",
    "\t\t};",
    "\t\tvar btnNormal = document.getElementById('btn-Normal');",
    "\t\tbtnNormal.onclick = function () {",
    "\t\t\tdirectionInput.value = 'Normal';",
    "\t\t\tdraw();",
    "\t\t};",
};

constexpr std::string_view kTailEnd[] = {
    "\t</script>",
    "</body>",
    "</html>",
};
// clang-format on

void writeLine(PageStream& page, std::string_view line, std::string_view assetBase) {
  for (char c : line) {
    if (c == kAssetBase) {
      page.buffer += assetBase;
    } else {
      page.buffer += c;
    }
  }
  page.buffer += '\n';
}

template <size_t N>
void writeLines(PageStream& page, const std::string_view (&lines)[N],
                std::string_view assetBase = {}) {
  for (std::string_view line : lines) writeLine(page, line, assetBase);
}

}  // namespace

void writePageHead(PageStream& page, const PageSettings& settings) {
  const bool second = settings.edition == Edition::kSecond;
  writeLines(page, kHead, settings.assetBase);
  writeLine(page, second ? kHeightSecond : kHeightFirst, {});
  writeLines(page, kHeadRest);
}

void writePageTail(PageStream& page, const PageSettings& settings) {
  const bool second = settings.edition == Edition::kSecond;
  writeLines(page, kTail);
  if (second) writeLines(page, kButtons);
  writeLines(page, kTailMiddle);
  if (second) writeLines(page, kButtonHandlers);
  writeLines(page, kTailEnd);
}

}  // namespace tovrel
