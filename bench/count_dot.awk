# Prints "NODES EDGES": the node and edge statements of a DOT file written one statement per
# line at the first level of indentation, as bench/list_to_dot.py and Graphviz's `nop`
# write them. Continuation lines (two tabs) and the default statements are not counted.
/^\t[^\t]/ && index($0, "[") {
  head = substr($0, 1, index($0, "[") - 1)
  if (head ~ /^\t(node|edge|graph) $/) next
  if (index(head, " -> ")) edges++
  else nodes++
}
END { print nodes + 0, edges + 0 }
