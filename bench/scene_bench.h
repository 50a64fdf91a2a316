// The windowed benchmark of real scenes (scene_bench.cpp) and what it needs
// from the allocation counter in engine_bench.cpp.
#pragma once

// Every operator new so far.
long BenchAllocations();
// While set, each allocation prints where it came from (a few, then it clears).
inline bool g_traceAllocs = false;
void TraceAllocation();
// rr_bench --scene NAME ...: returns the exit status.
int SceneBench(int argc, char** argv);
