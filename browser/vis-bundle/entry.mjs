// The combined `vis` namespace that the pages use: vis-data's DataSet and DataView beside
// vis-network's Network and its helpers, as the one global `vis` of dist/vis.js. `vis-network`
// is its module that the patches name, patched (build.mjs).
export * from 'vis-data/esnext/esm/vis-data.js';
export * from 'vis-network';
