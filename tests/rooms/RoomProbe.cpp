// Compiled as a room sees the source tree: it includes the one header the
// build names (PROBE_HEADER), and compiles only when the room may use it.
#define PROBE_STRING(x) #x
#define PROBE_INCLUDE(x) PROBE_STRING(x)
#include PROBE_INCLUDE(PROBE_HEADER)

int RoomProbe() { return 0; }
